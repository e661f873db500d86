#pragma once
// The HTTP client: GET and POST with headers and a binary body, on a worker thread, TLS
// certificates and host names verified. Every answer (or transport error) is reported on the
// event loop. Several transfers may be in flight at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/scene/post_to_loop.h"

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Case-insensitive header lookup: the value of the first header called name, or nothing.
std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name);

struct HttpRequest {
    std::string method = "GET";   // "GET" or "POST"
    std::string url;              // http:// or https:// only
    HttpHeaders headers;          // sent as given; a name or value with a line break is refused
    std::string body;             // POST only: bytes sent unchanged
    int64_t timeoutMs = 30000;    // the whole exchange, connection included
    size_t maxResponseBytes = 32u << 20;  // a longer answer is a transport error
};

struct HttpResponse {
    bool transportError = false;  // no complete answer: refused, timed out, cut off, too large, bad request
    std::string errorText;        // why, when transportError; never holds request headers or body
    int status = 0;               // HTTP status, 0 when no answer came
    std::string body;             // bytes as received
    HttpHeaders headers;          // in arrival order, of the final answer
    std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // onDone runs on the event loop exactly once, unless the client is destroyed first.
    virtual void request(HttpRequest request, std::function<void(const HttpResponse&)> onDone) = 0;
};

// The libcurl implementation. log must outlive it; post must stay usable until it is destroyed.
// Destroying it abandons transfers still in flight (their onDone is never called).
std::unique_ptr<HttpClient> makeHttpClient(Log& log, PostToLoop post);

}  // namespace engine
