#pragma once
// One journal per user. The first start listens on a socket in the user's runtime folder; a later
// start given an address hands it to that journal and exits, so an address opened anywhere on the
// desktop reaches the journal that is already running. The socket lives only in the runtime folder
// (never a world-writable place), in a folder of mode 0700, and answers only its own user.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace engine {
class Engine;
}

namespace desktop {

// $XDG_RUNTIME_DIR/rozazed/instance, or nothing when the runtime folder is not set or not ours.
std::optional<std::filesystem::path> instanceSocketPath();

// Sends address to the journal listening at socket. True when a running journal took it.
bool handOverAddress(const std::filesystem::path& socket, const std::string& address);

// Listens at socket while it lives; each address received goes to onAddress on the listening
// thread (post it to the event loop from there).
class InstanceListener {
public:
    // Nothing when another journal already listens there or the socket cannot be made.
    static std::unique_ptr<InstanceListener> listen(const std::filesystem::path& socket,
                                                    std::function<void(std::string address)> onAddress);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

private:
    InstanceListener(std::filesystem::path socket, int fd, std::function<void(std::string)> onAddress);
    void serve();
    std::filesystem::path socket_;
    int fd_;
    int wakePipe_[2] = {-1, -1};
    std::function<void(std::string)> onAddress_;
    std::thread thread_;
};

// Makes this process the user's one journal for its run: every later start (with an address or
// without) calls bringToFront on the event loop, as a person starting the journal again wants to
// see it; an address it hands over then reaches engine as an open-with-URL event. Nothing, with a
// line in the log, when there is no runtime folder to listen in.
std::unique_ptr<InstanceListener> becomeTheInstance(engine::Engine& engine, std::function<void()> bringToFront = {});

// Opens the address given on the command line once the journal has started.
void openStartAddress(engine::Engine& engine, const std::optional<std::string>& address);

}  // namespace desktop
