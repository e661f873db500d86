/*
 * Sends HTTP and HTTPS requests on one worker thread and posts the answers back through the
 * caller's PostToLoop. request() queues a Transfer under a mutex, starts the thread if needed and
 * wakes it; the thread loads libcurl, then repeats one round: start queued transfers, let libcurl
 * work, collect finished ones, sleep. A Transfer owns its request, buffers and libcurl handle, and
 * moves from the incoming queue through the running map to deliver(), which logs and posts the
 * outcome. Refused requests and a library that will not load also leave through deliver(), with
 * transportError set.
 */
#include "engine/services/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/services/shared_library.h"

namespace engine {
namespace {

// One list of member names and libcurl symbols feeds both the table's slots and their binding, so
// a further function needs one entry here. Calls go through the table because libcurl is opened at
// run time.
#define ROZAZED_CURL_FUNCTIONS(X)                                                                          \
    X(globalInit, curl_global_init) X(easyInit, curl_easy_init) X(easyCleanup, curl_easy_cleanup)          \
    X(easySetopt, curl_easy_setopt) X(easyGetinfo, curl_easy_getinfo) X(easyStrerror, curl_easy_strerror) \
    X(slistAppend, curl_slist_append) X(slistFreeAll, curl_slist_free_all) X(multiInit, curl_multi_init)  \
    X(multiCleanup, curl_multi_cleanup) X(multiAddHandle, curl_multi_add_handle)                          \
    X(multiRemoveHandle, curl_multi_remove_handle) X(multiPerform, curl_multi_perform)                    \
    X(multiPoll, curl_multi_poll) X(multiWakeup, curl_multi_wakeup) X(multiInfoRead, curl_multi_info_read) \
    X(url, curl_url) X(urlSet, curl_url_set) X(urlGet, curl_url_get) X(urlCleanup, curl_url_cleanup)      \
    X(freeText, curl_free)

// libcurl, opened by the first transfer (on the client's own thread): the program starts
// without it and its many dependencies.
struct CurlFunctions {
    ROZAZED_CURL_FUNCTIONS(ROZAZED_LIBRARY_SLOT)
};

// The loaded library's functions, or null with why in error.
const CurlFunctions* loadCurl(std::string& error) {
    static SharedLibrary library(ROZAZED_CURL_SONAME, "the HTTP library");
    static CurlFunctions table;
    // Function statics are set up once even when several threads arrive together, so globalInit
    // runs at most once in the process and a failed load is remembered, not tried again.
    static const bool loaded = library.load() ROZAZED_CURL_FUNCTIONS(ROZAZED_LIBRARY_BIND) &&
                               table.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!loaded) error = library.error().empty() ? "the HTTP library could not be set up" : library.error();
    return loaded ? &table : nullptr;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool isHeaderNameChar(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Scheme and host of a URL the client will fetch, or an error text.
struct ParsedUrl {
    std::string host;
    std::string error;
};

ParsedUrl parseUrl(const CurlFunctions& curl, const std::string& url) {
    ParsedUrl out;
    CURLU* handle = curl.url();
    char* scheme = nullptr;
    char* host = nullptr;
    // With flags 0 libcurl does not guess a scheme, so "example.com/x" is refused. A failed step
    // leaves the later pointers null, which curl_free accepts.
    if (curl.urlSet(handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl.urlGet(handle, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl.urlGet(handle, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        out.error = "the address is not a valid URL";
    } else if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) {
        out.error = "only http and https addresses are fetched";
    } else {
        out.host = host;
    }
    curl.freeText(scheme);
    curl.freeText(host);
    curl.urlCleanup(handle);
    return out;
}

// Why a request cannot be sent as given, or nothing.
std::optional<std::string> requestProblem(const HttpRequest& request, const ParsedUrl& url) {
    if (request.method != "GET" && request.method != "POST") return "the method must be GET or POST";
    if (!url.error.empty()) return url.error;
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return isHeaderNameChar(c); }))
            return "a header name is empty or holds characters a header name cannot have";
        // The length 3 is given because the set itself contains a NUL, which would otherwise end
        // it. A CR or LF inside a value would start a new header line.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return "the value of header " + name + " holds a line break";
    }
    if (request.timeoutMs <= 0) return "the time limit must be positive";
    return std::nullopt;
}

// libcurl keeps pointers to this object, its error buffer and the request body, so it stays at one
// address behind a unique_ptr until its handle has left the multi handle.
struct Transfer {
    const CurlFunctions* curl = nullptr;  // set once the transfer is configured
    HttpRequest request;
    std::function<void(const HttpResponse&)> onDone;
    std::string host;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // Null for a transfer refused before it was configured, which has no handle or list to
        // free.
        if (!curl) return;
        curl->slistFreeAll(headerList);
        if (easy) curl->easyCleanup(easy);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    // With a limit of 10 and 8 bytes held, 2 more are accepted and 3 more are not. Returning a
    // count other than n makes libcurl fail the transfer, and tooLarge lets finish() give the real
    // reason.
    if (transfer.response.body.size() + n > transfer.request.maxResponseBytes) {
        transfer.tooLarge = true;
        return 0;  // stops the transfer
    }
    transfer.response.body.append(data, n);
    return n;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto& headers = static_cast<Transfer*>(user)->response.headers;
    const size_t n = size * count;
    const std::string_view line(data, n);
    // A status line starts a new answer (after "100 Continue"): only the last answer's headers count.
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
        return n;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        headers.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
    return n;
}

void configure(Transfer& t) {
    const auto setopt = t.curl->easySetopt;
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    setopt(e, CURLOPT_URL, r.url.c_str());
    setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    setopt(e, CURLOPT_NOSIGNAL, 1L);
    setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // A redirect is handed to the caller as it came, with its status and Location header.
    setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
    // Connecting gets the smaller of the two limits: 15000 ms for a request allowed 60000, 5000
    // for one allowed 5000.
    setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<int64_t>(r.timeoutMs, 15000)));
    setopt(e, CURLOPT_USERAGENT, "Orvane-Rozazed/2.21");
    setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    setopt(e, CURLOPT_WRITEDATA, &t);
    setopt(e, CURLOPT_HEADERFUNCTION, onHeaderLine);
    setopt(e, CURLOPT_HEADERDATA, &t);
    setopt(e, CURLOPT_PRIVATE, &t);
    if (r.method == "POST") {
        setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy this body but reads it while sending, so the request must stay
        // unchanged until the transfer ends. The explicit size lets the body contain NUL bytes.
        setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    } else {
        setopt(e, CURLOPT_HTTPGET, 1L);
    }
    // libcurl sends "Name;" as a header with an empty value, whereas "Name:" would remove the
    // header.
    for (const auto& [name, value] : r.headers)
        t.headerList = t.curl->slistAppend(t.headerList, (name + (value.empty() ? ";" : ": " + value)).c_str());
    // No "Expect: 100-continue" round trip before a POST body.
    t.headerList = t.curl->slistAppend(t.headerList, "Expect:");
    setopt(e, CURLOPT_HTTPHEADER, t.headerList);
}

// An answer such as 404 is no transport error: code is CURLE_OK and the caller judges the status.
// A transfer that breaks off after the status line keeps its status and headers but loses the
// partial body.
void finish(Transfer& t, CURLcode code) {
    HttpResponse& response = t.response;
    long status = 0;
    t.curl->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    if (code == CURLE_OK) return;
    response.transportError = true;
    if (t.tooLarge)
        response.errorText = "the answer is larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
    else if (code == CURLE_OPERATION_TIMEDOUT)
        response.errorText = "no complete answer within " + std::to_string(t.request.timeoutMs) + " ms";
    else
        response.errorText = t.errorBuffer[0] ? t.errorBuffer : t.curl->easyStrerror(code);
    response.body.clear();
}

// Its thread starts with the first request and loads libcurl there, so neither the program's
// start nor the event loop waits for the library.
class CurlClient final : public HttpClient {
public:
    CurlClient(Log& log, PostToLoop post) : log_(log), post_(std::move(post)) {}

    // The order matters: the thread is stopped and joined first, then the handles leave the multi
    // handle and are freed, and the multi handle goes last. Transfers still queued or running are
    // dropped without a call to onDone.
    ~CurlClient() override {
        CURLM* multi = nullptr;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // If multi_ is still null, the thread has not reached its loop and will see stopping_
            // there; otherwise it may be asleep in multiPoll and needs the wakeup.
            multi = multi_;
        }
        if (multi) curl_->multiWakeup(multi);
        if (thread_.joinable()) thread_.join();
        if (!multi_) return;
        for (auto& [easy, transfer] : running_) curl_->multiRemoveHandle(multi_, easy);
        running_.clear();
        curl_->multiCleanup(multi_);
    }

    void request(HttpRequest request, std::function<void(const HttpResponse&)> onDone) override {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->onDone = std::move(onDone);
        CURLM* multi = nullptr;
        {
            std::lock_guard lock(mutex_);
            // loadError_ is set under this mutex before failIncoming empties the queue, so a
            // request is either found there or answered here, and none is left waiting.
            if (!loadError_.empty()) {
                transfer->response.transportError = true;
                transfer->response.errorText = loadError_;
            } else {
                incoming_.push_back(std::move(transfer));
                if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
                multi = multi_;
            }
        }
        // Still set just when the load had failed, since queuing moves the transfer away. The lock
        // is released by now, so a post that led straight back into request() would not deadlock.
        if (transfer) deliver(std::move(transfer));
        // A null multi means the thread is not ready yet; its first round will find the request in
        // the queue.
        if (multi) curl_->multiWakeup(multi);
    }

private:
    void loop() {
        std::string error;
        const CurlFunctions* curl = loadCurl(error);
        {
            std::lock_guard lock(mutex_);
            if (curl) {
                curl_ = curl;
                multi_ = curl->multiInit();
            } else {
                log_.line("http: " + error);
                loadError_ = error;
            }
        }
        if (!curl) {
            failIncoming(error);
            return;
        }
        while (!stopping_) {
            startIncoming();
            int stillRunning = 0;
            curl_->multiPerform(multi_, &stillRunning);
            collectFinished();
            // Sleeps until a socket is ready, a wakeup arrives or at most a second passes. A
            // wakeup sent just before this call is not lost: it makes the call return at once.
            curl_->multiPoll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    // Without the library every request waiting is answered with the reason.
    void failIncoming(const std::string& error) {
        std::deque<std::unique_ptr<Transfer>> waiting;
        {
            std::lock_guard lock(mutex_);
            waiting.swap(incoming_);
        }
        for (auto& transfer : waiting) {
            transfer->response.transportError = true;
            transfer->response.errorText = error;
            deliver(std::move(transfer));
        }
    }

    void startIncoming() {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex_);
            // Swapped out so that parsing and handle setup run without holding up request().
            fresh.swap(incoming_);
        }
        for (auto& transfer : fresh) {
            const ParsedUrl url = parseUrl(*curl_, transfer->request.url);
            transfer->host = url.host;
            if (const auto problem = requestProblem(transfer->request, url)) {
                transfer->response.transportError = true;
                transfer->response.errorText = *problem;
                deliver(std::move(transfer));
                continue;
            }
            transfer->curl = curl_;
            transfer->easy = curl_->easyInit();
            configure(*transfer);
            curl_->multiAddHandle(multi_, transfer->easy);
            CURL* easy = transfer->easy;
            running_.emplace(easy, std::move(transfer));
        }
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_->multiInfoRead(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto it = running_.find(message->easy_handle);
            if (it == running_.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            running_.erase(it);
            curl_->multiRemoveHandle(multi_, transfer->easy);
            finish(*transfer, message->data.result);
            deliver(std::move(transfer));
        }
    }

    // Logs the outcome (host only: paths and queries may carry tokens) and posts it.
    void deliver(std::unique_ptr<Transfer> transfer) {
        const HttpResponse& r = transfer->response;
        log_.line("http: " + transfer->request.method + " " + (transfer->host.empty() ? "(no host)" : transfer->host) +
                  (r.transportError ? " failed: " + r.errorText
                                    : " -> " + std::to_string(r.status) + " (" + std::to_string(r.body.size()) + " bytes)"));
        auto onDone = std::move(transfer->onDone);
        auto response = std::make_shared<HttpResponse>(std::move(transfer->response));
        // Frees the libcurl handle before the task is posted, so the task holds just the callback
        // and the response. The response sits in a shared_ptr, so copying the task does not copy
        // the body.
        transfer.reset();
        post_([onDone = std::move(onDone), response] {
            if (onDone) onDone(*response);
        });
    }

    // Used from the worker thread as well as from request()'s caller, as is post_, so both must
    // accept calls from either. The log is not owned and must outlive the client.
    Log& log_;
    PostToLoop post_;
    std::mutex mutex_;
    // Under mutex_ until the thread has set them, then read-only.
    const CurlFunctions* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    std::string loadError_;
    std::deque<std::unique_ptr<Transfer>> incoming_;
    std::map<CURL*, std::unique_ptr<Transfer>> running_;  // worker thread only
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace

std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

std::unique_ptr<HttpClient> makeHttpClient(Log& log, PostToLoop post) {
    return std::make_unique<CurlClient>(log, std::move(post));
}

}  // namespace engine
