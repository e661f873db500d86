/*
 * Keeps one running journal per user by means of a Unix socket, and passes addresses from later
 * starts to it. A later start connects, sends one line and waits for "ok"; the running journal's
 * listener thread accepts, checks the peer's user, reads the line, answers and calls its callback.
 * becomeTheInstance makes that callback post to the engine, so the engine's work is not done on
 * the listener thread. An empty line is a valid message: it only asks for the window to come to
 * the front.
 */
#include "desktop/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"

namespace desktop {
namespace {

constexpr size_t kMaxAddress = 64 * 1024;  // an address is a line, not a file

bool fillAddress(sockaddr_un& addr, const std::filesystem::path& socket) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string path = socket.string();
    // Room is kept for the closing zero, which the memset has already written. With Linux's
    // 108-byte sun_path, a path of 107 bytes fits and one of 108 is refused, not cut short.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

// The caller owns the returned descriptor and closes it; -1 means that nobody answers there or
// that the path is too long.
int connectTo(const std::filesystem::path& socket) {
    sockaddr_un addr;
    if (!fillAddress(addr, socket)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
        // gone into an error; without it SIGPIPE would end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The peer runs as this user (the folder's mode already keeps others out; this says so twice).
bool peerIsUs(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid();
}

// Collects bytes up to the first newline and drops what follows: "abc\nxyz" gives "abc". A stream
// that ends without a newline gives nothing, which differs from the empty string of a bare
// newline.
std::optional<std::string> readAddress(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return std::nullopt;  // a peer that says nothing is dropped
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxAddress) return std::nullopt;
        if (text.find('\n') != std::string::npos) break;
    }
    const size_t end = text.find('\n');
    if (end == std::string::npos) return std::nullopt;
    return text.substr(0, end);
}

}  // namespace

// Also creates the folder, so the path can be bound at once. An existing folder is accepted if it
// belongs to this user.
std::optional<std::filesystem::path> instanceSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    struct stat info{};
    if (::stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return std::nullopt;
    const std::filesystem::path folder = std::filesystem::path(runtime) / "rozazed";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // lstat, unlike stat, does not follow a symbolic link, so a link with the folder's name fails
    // the directory test.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return std::nullopt;
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder / "instance";
}

bool handOverAddress(const std::filesystem::path& socket, const std::string& address) {
    // The newline ends the message, so an address containing one would arrive cut off.
    if (address.find('\n') != std::string::npos || address.size() > kMaxAddress) return false;
    const int fd = connectTo(socket);
    if (fd < 0) return false;
    const bool sent = writeAll(fd, address + "\n");
    // The listener answers "ok" once it has taken the address.
    char answer[3] = {};
    bool taken = false;
    if (sent) {
        pollfd p{fd, POLLIN, 0};
        taken = ::poll(&p, 1, 2000) > 0 && ::recv(fd, answer, 2, MSG_WAITALL) == 2 && std::strncmp(answer, "ok", 2) == 0;
    }
    ::close(fd);
    return taken;
}

// The connection tried first sends nothing, so a running listener reads the end of the stream and
// drops it without calling its callback. The old socket file has to go before bind, which fails on
// an existing path.
std::unique_ptr<InstanceListener> InstanceListener::listen(const std::filesystem::path& socket,
                                                           std::function<void(std::string)> onAddress) {
    sockaddr_un addr;
    if (!fillAddress(addr, socket)) return nullptr;
    // A socket file nobody answers on is left from a journal that did not stop cleanly.
    if (const int running = connectTo(socket); running >= 0) {
        ::close(running);
        return nullptr;
    }
    ::unlink(socket.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // The mask makes bind create the socket file without rights for group and others. It belongs
    // to the whole process, so it is put back straight after.
    const mode_t before = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(before);
    if (!bound || ::listen(fd, 4) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<InstanceListener>(new InstanceListener(socket, fd, std::move(onAddress)));
}

InstanceListener::InstanceListener(std::filesystem::path socket, int fd, std::function<void(std::string)> onAddress)
    : socket_(std::move(socket)), fd_(fd), onAddress_(std::move(onAddress)) {
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) wakePipe_[0] = wakePipe_[1] = -1;
    // Started last, because serve uses the descriptors and the callback at once.
    thread_ = std::thread([this] { serve(); });
}

InstanceListener::~InstanceListener() {
    if (wakePipe_[1] >= 0) {
        const char stop = 's';
        [[maybe_unused]] const ssize_t n = ::write(wakePipe_[1], &stop, 1);
    }
    // The join comes before the closes, so the thread does not poll a closed descriptor. It waits
    // for a callback still running, so the listener must not be destroyed from within onAddress_.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
    ::unlink(socket_.c_str());
    for (const int end : wakePipe_)
        if (end >= 0) ::close(end);
}

void InstanceListener::serve() {
    for (;;) {
        pollfd watched[2] = {{fd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        const int ready = ::poll(watched, wakePipe_[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (watched[1].revents & POLLIN)) return;
        if (!(watched[0].revents & POLLIN)) continue;
        const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        if (peerIsUs(peer)) {
            if (auto address = readAddress(peer)) {
                // The answer goes out before the callback, so the later start does not wait for
                // this journal to act on the address.
                writeAll(peer, "ok");
                onAddress_(std::move(*address));
            }
        }
        ::close(peer);
    }
}

std::unique_ptr<InstanceListener> becomeTheInstance(engine::Engine& engine, std::function<void()> bringToFront) {
    const auto socket = instanceSocketPath();
    std::unique_ptr<InstanceListener> listener;
    if (socket)
        listener = InstanceListener::listen(*socket, [&engine, bringToFront](std::string address) {
            // Holds engine by reference, so the listener has to be destroyed before the engine.
            engine.post([&engine, bringToFront, address = std::move(address)] {
                // The address may carry an authorisation code: it never reaches the log.
                engine.log().line(address.empty() ? "another start found this journal running"
                                                  : "an address arrived from another start");
                // The sign-in's redirect too: the browser that made it should not stay in front.
                if (bringToFront) bringToFront();
                if (!address.empty()) engine.appEvent({engine::AppEventType::OpenUrl, address});
            });
        });
    if (!listener)
        engine.log().line(socket ? "another journal took the instance socket; addresses opened elsewhere go to it"
                                 : "no runtime folder (XDG_RUNTIME_DIR): addresses opened elsewhere cannot reach this journal");
    return listener;
}

void openStartAddress(engine::Engine& engine, const std::optional<std::string>& address) {
    if (!address) return;
    // The posted work may run after this function has returned, so it carries its own copy of the
    // address.
    engine.post([&engine, address = *address] { engine.appEvent({engine::AppEventType::OpenUrl, address}); });
}

}  // namespace desktop
