#include "engine/services/http/loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

// A few lines of sockets rather than an HTTP server library: the listener answers one kind of
// request, and the library (with the TLS and compression libraries it brings) would otherwise be
// loaded at every start for a sign-in that happens once.
namespace engine {
namespace {

const char* kClosePage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orvane Rozazed</title></head>"
    "<body style=\"font-family:sans-serif;margin:3em\"><h2>Orvane Rozazed</h2>"
    "<p>The journal has Dropbox's answer. You can close this window and go back to the journal.</p>"
    "</body></html>";

constexpr size_t kMaxRequestBytes = 16 * 1024;
constexpr int kReadTimeoutMs = 5000;  // a browser that connects and says nothing is let go

// Resets the descriptor to -1, so a second call on the same variable does nothing and server_
// doubles as the running flag.
void closeQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a browser
        // that has already hung up into an error return, where SIGPIPE would end the whole
        // process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// The request's head (up to the blank line), or empty when the client goes quiet, sends too
// much, or the listener is being stopped (wake becomes readable).
std::string readHead(int fd, int wake) {
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd ready[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        // The wake pipe is polled beside the client, so stop() need not sit out the five seconds
        // of a silent browser.
        if (::poll(ready, 2, kReadTimeoutMs) <= 0 || ready[1].revents) return {};
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        head.append(buffer, static_cast<size_t>(n));
        // Checked after appending, so head can briefly exceed 16384 bytes by up to one buffer of
        // 2048. A head over the limit is dropped even if its blank line has arrived.
        if (head.size() > kMaxRequestBytes) return {};
    }
    return head;
}

std::string response(const std::string& status, const std::string& type, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

class SocketLoopback final : public LoopbackListener {
public:
    SocketLoopback(Log& log, PostToLoop post) : log_(log), post_(std::move(post)) {}
    ~SocketLoopback() override { stop(); }

    bool start(int port, const std::string& path, std::function<void(const std::string&)> onAddress,
               std::string& why) override {
        // Releases the previous socket and thread first; assigning to thread_ while it is still
        // joinable would terminate the program.
        stop();
        int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        // Lets the port be bound again soon after a stop, while old connections still linger in
        // TIME_WAIT.
        if (server >= 0) ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        int wake[2] = {-1, -1};
        // The range check comes before bind because the cast above truncates: 65616 would become
        // port 80. pipe2 is last in the chain, so on a failure the socket is the only descriptor
        // to close.
        if (server < 0 || port <= 0 || port > 65535 ||
            ::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(server, 8) != 0 || ::pipe2(wake, O_CLOEXEC) != 0) {
            closeQuietly(server);
            why = "port " + std::to_string(port) + " of 127.0.0.1 is taken by another program";
            log_.line("loopback: cannot listen: " + why);
            return false;
        }
        server_ = server;
        wakeRead_ = wake[0];
        wakeWrite_ = wake[1];
        // Everything is captured by value, since the thread outlives the arguments of start().
        thread_ = std::thread([this, base = "http://127.0.0.1:" + std::to_string(port), path, onAddress] {
            serve(base, path, onAddress);
        });
        log_.line("loopback: listening on 127.0.0.1:" + std::to_string(port) + " for the sign-in answer");
        return true;
    }

    void stop() override {
        if (server_ < 0) return;
        const char stop = 1;
        // The byte is never read back, so the pipe stays readable and wakes the thread whether it
        // is in readHead() or serve(), or reaches a poll later.
        while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
        }
        // Joining must precede the closing: a descriptor closed under a running poll could be
        // reused for something else in the process.
        if (thread_.joinable()) thread_.join();
        closeQuietly(server_);
        closeQuietly(wakeRead_);
        closeQuietly(wakeWrite_);
        log_.line("loopback: stopped listening");
    }

    bool listening() const override { return server_ >= 0; }

private:
    void serve(const std::string& base, const std::string& path, const std::function<void(const std::string&)>& onAddress) {
        for (;;) {
            pollfd ready[2] = {{server_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Tested before the server socket, so a pending stop wins over a waiting connection.
            if (ready[1].revents) return;
            if (!(ready[0].revents & POLLIN)) continue;
            int client = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            answer(client, base, path, onAddress);
            closeQuietly(client);
        }
    }

    // GET path (with any query) gets the page and goes to the event loop; anything else, 404.
    void answer(int client, const std::string& base, const std::string& path,
                const std::function<void(const std::string&)>& onAddress) {
        const std::string head = readHead(client, wakeRead_);
        const size_t lineEnd = head.find("\r\n");
        // An empty head gives an empty line, which fails the check for two spaces below and is
        // dropped without a reply.
        const std::string line = head.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
        // For "GET /cb?code=x HTTP/1.1" the target between the two spaces is "/cb?code=x". With no
        // space at all, first + 1 wraps to 0 and the second search finds nothing either.
        const size_t first = line.find(' '), second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            if (!head.empty()) sendAll(client, response("400 Bad Request", "text/plain", "Bad Request"));
            return;
        }
        const std::string method = line.substr(0, first), target = line.substr(first + 1, second - first - 1);
        if (method != "GET" || target.substr(0, target.find('?')) != path) {
            sendAll(client, response("404 Not Found", "text/plain", "Not Found"));
            return;
        }
        sendAll(client, response("200 OK", "text/html; charset=utf-8", kClosePage));
        // Posted rather than called here, so onAddress may call stop() without this thread having
        // to join itself. The lambda owns copies because the request's strings are gone by the
        // time it runs.
        post_([onAddress, address = base + target] { onAddress(address); });
    }

    Log& log_;
    PostToLoop post_;
    int server_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<LoopbackListener> makeLoopbackListener(Log& log, PostToLoop post) {
    return std::make_unique<SocketLoopback>(log, std::move(post));
}

}  // namespace engine
