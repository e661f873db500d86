#pragma once
// The loopback listener of a browser sign-in: while an authorisation is pending, a small HTTP
// server on 127.0.0.1 at a fixed port waits for the browser to be sent back to the redirect
// address. It answers the browser with a short page saying the window can be closed, and hands
// the full address it was called with to the event loop. Only 127.0.0.1 is bound; nothing is
// logged of the address, which carries a one-time code.
#include <functional>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/scene/post_to_loop.h"

namespace engine {

class LoopbackListener {
public:
    virtual ~LoopbackListener() = default;
    // Listens on 127.0.0.1:port for GET path; onAddress runs on the event loop with
    // "http://127.0.0.1:PORT" + path + "?" + query for each such request. A running listener is
    // stopped first. False (with why) when the port cannot be taken.
    virtual bool start(int port, const std::string& path, std::function<void(const std::string& address)> onAddress,
                       std::string& why) = 0;
    // Stops listening; a listener that is not running ignores it.
    virtual void stop() = 0;
    virtual bool listening() const = 0;
};

// log and post must stay usable until it is destroyed; the destructor stops it.
std::unique_ptr<LoopbackListener> makeLoopbackListener(Log& log, PostToLoop post);

}  // namespace engine
