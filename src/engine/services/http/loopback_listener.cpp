#include "engine/services/http/loopback_listener.h"

#include <httplib.h>

#include <thread>

namespace engine {
namespace {

const char* kClosePage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orvane Rozazed</title></head>"
    "<body style=\"font-family:sans-serif;margin:3em\"><h2>Orvane Rozazed</h2>"
    "<p>The journal has Dropbox's answer. You can close this window and go back to the journal.</p>"
    "</body></html>";

class HttplibLoopback final : public LoopbackListener {
public:
    HttplibLoopback(Log& log, PostToLoop post) : log_(log), post_(std::move(post)) {}
    ~HttplibLoopback() override { stop(); }

    bool start(int port, const std::string& path, std::function<void(const std::string&)> onAddress,
               std::string& why) override {
        stop();
        auto server = std::make_unique<httplib::Server>();
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        PostToLoop post = post_;
        server->Get(path, [post, onAddress, base, path](const httplib::Request& request, httplib::Response& response) {
            const std::string target = request.target.empty() ? path : request.target;
            const std::string address = base + target;
            response.set_header("Cache-Control", "no-store");
            response.set_content(kClosePage, "text/html; charset=utf-8");
            post([onAddress, address] { onAddress(address); });
        });
        if (!server->bind_to_port("127.0.0.1", port)) {
            why = "port " + std::to_string(port) + " of 127.0.0.1 is taken by another program";
            log_.line("loopback: cannot listen: " + why);
            return false;
        }
        server_ = std::move(server);
        thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
        log_.line("loopback: listening on 127.0.0.1:" + std::to_string(port) + " for the sign-in answer");
        return true;
    }

    void stop() override {
        if (!server_) return;
        server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
        log_.line("loopback: stopped listening");
    }

    bool listening() const override { return server_ != nullptr; }

private:
    Log& log_;
    PostToLoop post_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<LoopbackListener> makeLoopbackListener(Log& log, PostToLoop post) {
    return std::make_unique<HttplibLoopback>(log, std::move(post));
}

}  // namespace engine
