/*
 * Runs a local HTTP server that plays the Dropbox sign-in and file calls, a form post, a developer
 * message and a log intake, keeping uploads as real files under one folder. start() registers the
 * handlers and listens on a thread of its own. A handler takes the next injected fault for its
 * endpoint, checks the token where one is needed, answers, and leaves a Seen entry to be read back
 * through seen(). Sign-in goes from authorize(), which hands out a code bound to a challenge, to
 * issueTokens(), which trades it for tokens that the file calls then demand. Handlers and callers
 * share the faults, tokens, codes and records under mutex_; helpers such as takeFault() and
 * record() lock it themselves, so they must be called without it held.
 */
#include "standin/standin.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/services/crypto.h"
#include "engine/services/files/files.h"

namespace standin {
namespace {

using nlohmann::json;

// Gives -1 for a character that is no hex digit; decode() relies on that to tell an escape from a
// plain percent sign.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "a%2Fb+c" becomes "a/b c", since 2 * 16 + 15 = 47 is the slash. A percent
// sign without two hex digits after it stays as it is instead of failing the request.
std::string decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // The two digits are used up here and the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits at & and = before decoding, so an encoded %26 or %3D inside a value survives. "a=1&b"
// gives a as "1" and b as an empty string; when a name comes twice the last value wins.
std::map<std::string, std::string> parseForm(const std::string& body) {
    std::map<std::string, std::string> out;
    std::stringstream in(body);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        out[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    }
    return out;
}

// Computes the S256 code challenge of PKCE from a verifier: the SHA-256 digest in base64url
// without padding. The 32 digest bytes make 44 base64 characters, the last of them "=", so the
// result has 43.
std::string challengeOf(const std::string& verifier) {
    const std::string hex = engine::sha256Hex(verifier);
    std::string bytes;
    // The digest arrives as hex text, and the challenge is defined over the raw bytes, so each
    // pair of digits is turned back into one byte first.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    std::string text = engine::base64Encode(bytes);
    // Base64url differs from plain base64 in two characters, + to - and / to _, and in the dropped
    // padding.
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

void answerJson(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// Dropbox's error shape for the file calls: a summary line and an error object whose ".tag" a
// client can branch on. The token endpoint uses oauthError() instead.
void dropboxError(httplib::Response& response, int status, const std::string& summary, const json& error) {
    answerJson(response, status, json{{"error_summary", summary}, {"error", error}});
}

// The OAuth error shape, sent with status 400 for whichever error code is given.
void oauthError(httplib::Response& response, const std::string& error, const std::string& description) {
    answerJson(response, 400, json{{"error", error}, {"error_description", description}});
}

// A Dropbox path the stand-in keeps: "/a/b.json" with no empty, "." or ".." segment.
std::optional<std::filesystem::path> storedPath(const std::filesystem::path& folder, const std::string& path) {
    // Backslashes are refused too, because some platforms read them as separators and a segment
    // could then hide a step upwards.
    if (path.size() < 2 || path[0] != '/' || path.find('\\') != std::string::npos) return std::nullopt;
    std::filesystem::path out = folder;
    std::stringstream in(path.substr(1));
    std::string segment;
    while (std::getline(in, segment, '/')) {
        // Refusing these segments keeps the result below the folder, whatever path the client
        // sends; "/a//b" fails here on its empty middle segment.
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        out /= segment;
    }
    // getline yields no empty segment after a final slash, so "/a/" would pass the loop as "/a"
    // and has to be caught here.
    if (path.back() == '/') return std::nullopt;
    return out;
}

// The cast to unsigned char matters: tolower on a negative char, as bytes of UTF-8 text can be, is
// undefined.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A file's modification time as Dropbox writes times: "2027-03-20T10:00:00Z".
std::string isoTime(const std::filesystem::path& file) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    // A file whose time cannot be read gets a fixed, valid timestamp, so the answer still has the
    // shape a client parses.
    if (error) return "2026-01-01T00:00:00Z";
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t t = std::chrono::system_clock::to_time_t(system);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// "2027-03-20T10:00:00Z" as a file time, or nothing.
std::optional<std::filesystem::file_time_type> fileTimeOf(const std::string& iso) {
    // Starts zeroed because strptime sets only the fields that its format names.
    std::tm utc{};
    const char* end = strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    // Text left over after the Z makes the whole timestamp invalid, not just its tail.
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC; mktime would shift the time by the machine's time zone.
    const auto system = std::chrono::system_clock::from_time_t(timegm(&utc));
    return std::chrono::file_clock::from_sys(system);
}

// Builds the file entry that upload, download and listing all return. The id comes from the
// lowercased path, so one path keeps its id across calls and spellings by case, while rev is drawn
// anew at each call, even for an unchanged file.
json metadataOf(const std::string& path, size_t size, const std::string& modified = "2026-01-01T00:00:00Z") {
    const std::string name = path.substr(path.rfind('/') + 1);
    return json{{".tag", "file"},
                {"name", name},
                {"path_lower", lower(path)},
                {"path_display", path},
                {"id", "id:" + engine::sha256Hex(lower(path)).substr(0, 22)},
                {"client_modified", modified},
                {"server_modified", modified},
                {"rev", engine::randomHex(8)},
                {"size", size},
                {"is_downloadable", true}};
}

bool asciiOnly(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x7f) return false;
    return true;
}

}  // namespace

// Maps the names accepted by the /standin/fault switch to faults. An unknown name gives nothing,
// which that route answers with status 400.
std::optional<Fault> faultNamed(const std::string& name) {
    static const std::map<std::string, Fault> names{
        {"500", Fault::Status500},         {"429", Fault::TooManyRequests},     {"close", Fault::CloseMidAnswer},
        {"invalid", Fault::InvalidToken},  {"expired", Fault::ExpiredToken},    {"not_found", Fault::NotFound},
        {"no_result", Fault::ResultMissing}, {"result_not_json", Fault::ResultNotJson},
        {"result_name", Fault::ResultOtherName}, {"body_not_json", Fault::BodyNotJson}, {"huge", Fault::HugeBody},
        {"wrong_shape", Fault::WrongShape},      {"invalid_grant", Fault::InvalidGrant},  {"denied", Fault::AccessDenied}};
    const auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// The folder is made at once, so uploads and listings have a root to work in; create_directories
// throws if it cannot be made.
Servers::Servers(Options options) : options_(std::move(options)) {
    std::filesystem::create_directories(options_.folder);
}

// The handlers hold this object's pointer and the thread must be joined before its member is
// destroyed, so the server ends first.
Servers::~Servers() { stop(); }

// Port 0 lets the system pick a free port. Returns the port in use, or -1 with no server left
// behind when binding fails. After a successful start, call stop() before starting again:
// assigning to a thread that is still joinable ends the program.
int Servers::start(int port) {
    server_ = std::make_unique<httplib::Server>();
    routes();
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ < 0) {
        server_.reset();
        return -1;
    }
    // The socket is already bound here, so the port is settled before the thread begins. The wait
    // that follows holds the caller until the server reports that it runs, so requests and stop()
    // meet a live server.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
    return port_;
}

// May be called more than once, or without a start. The order matters: stopping ends the listening
// call, the join waits for the thread to leave it, and only then may the server object go.
void Servers::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

// Settings that point every host of the client at this one server. The log address falls under the
// /inputs/ route registered in routes().
json Servers::buildSettings() const {
    return json{{"packageId", "org.example.rozazed"},
                {"dropboxAppKey", options_.appKey},
                {"dropboxApiHost", base()},
                {"dropboxContentHost", base()},
                {"dropboxAuthorizeHost", base()},
                {"serverHost", base()},
                {"devMessageFolder", "messages"},
                {"logServiceUrl", base() + "/inputs/standin-token/tag/http/"}};
}

// Queues a fault behind those already waiting for the endpoint. With skip 2 and count 1, two
// requests pass normally and the third gets the fault. The name serves only
// Fault::ResultOtherName.
void Servers::inject(const std::string& endpoint, Fault fault, int count, std::string faultName, int skip) {
    std::lock_guard lock(mutex_);
    faults_[endpoint].push_back({fault, count, std::move(faultName), skip});
}

// Marks access and refresh tokens alike, so refreshing fails too and the client has to sign in
// again. Tokens issued afterwards are not affected.
void Servers::revokeTokens() {
    std::lock_guard lock(mutex_);
    for (auto& [_, t] : access_) t.revoked = true;
    for (auto& [_, t] : refresh_) t.revoked = true;
}

// Touches access tokens only: a client that answers expired_access_token with a refresh gets a
// working token.
void Servers::expireTokens() {
    std::lock_guard lock(mutex_);
    for (auto& [_, t] : access_) t.expired = true;
}

void Servers::setDevMessage(std::string text) {
    std::lock_guard lock(mutex_);
    options_.devMessage = std::move(text);
}

void Servers::setPostAnswer(std::string text) {
    std::lock_guard lock(mutex_);
    options_.postAnswer = std::move(text);
}

void Servers::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Returns copies, in the order recorded, because the server's threads may add entries as soon as
// the lock is released.
std::vector<Seen> Servers::seen() const {
    std::lock_guard lock(mutex_);
    std::vector<Seen> out;
    for (const auto& [_, s] : seen_) out.push_back(s);
    return out;
}

// Takes the short key given to record(), such as "files/upload", not the request path; both
// listing calls share "files/list_folder".
std::vector<Seen> Servers::seen(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    std::vector<Seen> out;
    for (const auto& [e, s] : seen_)
        if (e == endpoint) out.push_back(s);
    return out;
}

void Servers::forget() {
    std::lock_guard lock(mutex_);
    seen_.clear();
}

// Uses up one step of the endpoint's queue per request. Only the front entry counts down, so a
// later entry's skip starts once the earlier one is spent.
std::optional<Servers::Injected> Servers::takeFault(const std::string& endpoint) {
    std::lock_guard lock(mutex_);
    auto it = faults_.find(endpoint);
    if (it == faults_.end() || it->second.empty()) return std::nullopt;
    if (it->second.front().skip > 0) {
        --it->second.front().skip;
        return std::nullopt;
    }
    // Copied before the count drops, since the pop below may destroy the entry. The count is
    // tested after the decrement, so even a count of 0 fires once.
    Injected fault = it->second.front();
    if (--it->second.front().count <= 0) it->second.pop_front();
    return fault;
}

void Servers::record(const std::string& endpoint, Seen seen) {
    std::lock_guard lock(mutex_);
    seen_.emplace_back(endpoint, std::move(seen));
}

// Returns the Dropbox error tag for a bad token, or an empty string for a good one. Revoked is
// tested before expired, so a token that is both reads as invalid and a client is not told merely
// to refresh.
std::string Servers::tokenProblem(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) != 0) return "invalid_access_token";
    std::lock_guard lock(mutex_);
    const auto it = access_.find(header.substr(7));
    if (it == access_.end() || it->second.revoked) return "invalid_access_token";
    if (it->second.expired) return "expired_access_token";
    return {};
}

// Returns true when it has written the whole answer and the handler must stop. False means there
// was no fault, or one this function leaves alone: it is already taken from the queue, and the
// handler acts on it or answers normally.
bool Servers::applyFault(const std::optional<Injected>& fault, httplib::Response& response) {
    if (!fault) return false;
    switch (fault->fault) {
        case Fault::Status500:
            response.status = 500;
            response.set_content("Internal Server Error", "text/plain");
            return true;
        case Fault::TooManyRequests:
            response.set_header("Retry-After", "1");
            dropboxError(response, 429, "too_many_requests/..",
                         json{{"reason", {{".tag", "too_many_requests"}}}, {"retry_after", 1}});
            return true;
        case Fault::CloseMidAnswer:
            response.status = 200;
            // Announces 1000 bytes but writes 12 and then reports failure, so the client sees a
            // body shorter than its declared length.
            response.set_content_provider(1000, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0) return false;
                                              sink.write("{\"partial\": ", 12);
                                              return false;  // the connection closes half way
                                          });
            return true;
        case Fault::InvalidToken:
            dropboxError(response, 401, "invalid_access_token/..", json{{".tag", "invalid_access_token"}});
            return true;
        case Fault::ExpiredToken:
            dropboxError(response, 401, "expired_access_token/..", json{{".tag", "expired_access_token"}});
            return true;
        case Fault::NotFound:
            dropboxError(response, 409, "path/not_found/..", json{{".tag", "path"}, {"path", {{".tag", "not_found"}}}});
            return true;
        case Fault::InvalidGrant:
            oauthError(response, "invalid_grant", "refresh token is invalid or revoked");
            return true;
        default: return false;  // the download-only faults are applied there
    }
}

// Must run before listening starts. The handlers capture this object, so it has to outlive the
// server.
void Servers::routes() {
    httplib::Server& s = *server_;
    s.Get("/oauth2/authorize", [this](const httplib::Request& q, httplib::Response& r) { authorize(q, r); });
    s.Post("/oauth2/token", [this](const httplib::Request& q, httplib::Response& r) { token(q, r); });
    s.Post("/2/files/upload", [this](const httplib::Request& q, httplib::Response& r) { upload(q, r); });
    // Download is registered for both GET and POST, and the record keeps the method that was used.
    s.Get("/2/files/download", [this](const httplib::Request& q, httplib::Response& r) { download(q, r); });
    s.Post("/2/files/list_folder", [this](const httplib::Request& q, httplib::Response& r) { listFolder(q, r, false); });
    s.Post("/2/files/list_folder/continue", [this](const httplib::Request& q, httplib::Response& r) { listFolder(q, r, true); });
    s.Post("/2/files/download", [this](const httplib::Request& q, httplib::Response& r) { download(q, r); });
    s.Post(R"(/cgi-bin/([A-Za-z0-9_]+)\.py)", [this](const httplib::Request& q, httplib::Response& r) {
        Seen seen{"POST", q.path, {}, {}, parseForm(q.body), q.body, 200};
        if (applyFault(takeFault("post"), r)) {
            seen.status = r.status;
        } else {
            // The lock lives only in this block; record() below takes the same mutex and would
            // deadlock if it were still held.
            std::lock_guard lock(mutex_);
            r.set_content(options_.postAnswer, "text/plain");
        }
        record("post", std::move(seen));
    });
    // Matches paths such as "/messages/QVabcMsg.txt". An empty message means there is none and
    // gives 404.
    s.Get(R"(/([A-Za-z0-9_/-]+)/QV([A-Za-z0-9]+)Msg\.txt)", [this](const httplib::Request& q, httplib::Response& r) {
        record("devmsg", Seen{"GET", q.path, {}, {}, {}, {}, 200});
        if (applyFault(takeFault("devmsg"), r)) return;
        // Locked only now, after record() and takeFault() have each taken and released the mutex.
        std::lock_guard lock(mutex_);
        if (options_.devMessage.empty()) {
            r.status = 404;
            r.set_content("Not Found", "text/plain");
        } else {
            r.set_content(options_.devMessage, "text/plain");
        }
    });
    s.Post(R"(/inputs/.*)", [this](const httplib::Request& q, httplib::Response& r) {
        // The path is recorded shortened, so the token part of the address stays out of the
        // record, while the body is kept whole.
        record("log", Seen{"POST", "/inputs/...", {}, {}, {}, q.body, 200});
        if (applyFault(takeFault("log"), r)) return;
        answerJson(r, 200, json{{"response", "ok"}});
    });
    // Switches for a person trying the journal by hand.
    s.Post("/standin/revoke", [this](const httplib::Request&, httplib::Response& r) {
        revokeTokens();
        r.set_content("tokens revoked\n", "text/plain");
    });
    s.Post("/standin/expire", [this](const httplib::Request&, httplib::Response& r) {
        expireTokens();
        r.set_content("access tokens expired\n", "text/plain");
    });
    s.Post("/standin/fault", [this](const httplib::Request& q, httplib::Response& r) {
        const std::optional<Fault> fault = faultNamed(q.get_param_value("fault"));
        if (!fault || q.get_param_value("endpoint").empty()) {
            r.status = 400;
            r.set_content("give endpoint=files/upload|files/download|files/list_folder|oauth2/authorize|oauth2/token|post|devmsg|log "
                          "and fault=NAME\n",
                          "text/plain");
            return;
        }
        const std::string count = q.get_param_value("count");
        // A missing count means 1, and so does text that is no number, as atoi gives 0 for it and
        // the maximum lifts that to 1.
        inject(q.get_param_value("endpoint"), *fault, count.empty() ? 1 : std::max(1, std::atoi(count.c_str())),
               q.get_param_value("name"));
        r.set_content("fault set\n", "text/plain");
    });
    s.Post("/standin/devmsg", [this](const httplib::Request& q, httplib::Response& r) {
        setDevMessage(q.body);
        r.set_content("developer message set\n", "text/plain");
    });
}

// Approves at once, with no page for a user: a valid request is redirected straight back with a
// fresh code. A malformed one gets a plain 400 and no redirect.
void Servers::authorize(const httplib::Request& q, httplib::Response& r) {
    Seen seen{"GET", "/oauth2/authorize", {}, {}, {}, {}, 302};
    // The state value is left out of the record; it is only echoed to the client in the redirect.
    for (const auto& [name, value] : q.params)
        if (name != "state") seen.form[name] = value;
    const std::string redirect = q.get_param_value("redirect_uri");
    const bool good = q.get_param_value("client_id") == options_.appKey && q.get_param_value("response_type") == "code" &&
                      q.get_param_value("code_challenge_method") == "S256" &&
                      !q.get_param_value("code_challenge").empty() && !redirect.empty();
    if (!good) {
        seen.status = 400;
        record("oauth2/authorize", std::move(seen));
        r.status = 400;
        r.set_content("Invalid authorization request: client_id, response_type=code, redirect_uri and an S256 "
                      "code_challenge are needed.",
                      "text/plain");
        return;
    }
    // Only AccessDenied has an effect here. Another fault queued for this endpoint is used up and
    // the request goes on as normal.
    if (const std::optional<Injected> fault = takeFault("oauth2/authorize"); fault && fault->fault == Fault::AccessDenied) {
        record("oauth2/authorize", std::move(seen));
        // The redirect address may already carry a query: "?" opens one, "&" extends it.
        std::string location = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                               "error=access_denied&error_description=" +
                               httplib::detail::encode_query_param("The user chose not to give your app access to their Dropbox account.");
        if (q.has_param("state")) location += "&state=" + httplib::detail::encode_query_param(q.get_param_value("state"));
        r.status = 302;
        r.set_header("Location", location);
        return;
    }
    std::string code;
    {
        std::lock_guard lock(mutex_);
        // The counter makes each code distinct even if the random part repeated.
        code = "code-" + std::to_string(++counter_) + "-" + engine::randomHex(8);
        // Kept for issueTokens(), which compares the redirect address and the challenge with what
        // the client sends later.
        codes_[code] = Grant{q.get_param_value("code_challenge"), redirect, q.get_param_value("client_id")};
    }
    record("oauth2/authorize", std::move(seen));
    std::string location = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code;
    if (q.has_param("state")) location += "&state=" + httplib::detail::encode_query_param(q.get_param_value("state"));
    r.status = 302;
    r.set_header("Location", location);
}

void Servers::token(const httplib::Request& q, httplib::Response& r) {
    const std::map<std::string, std::string> form = parseForm(q.body);
    Seen seen{"POST", "/oauth2/token", {}, {}, {}, {}, 200};
    // Only these three fields are recorded, and the body stays empty, so codes, verifiers and
    // refresh tokens do not reach the record.
    for (const auto& [name, value] : form)
        if (name == "grant_type" || name == "client_id" || name == "redirect_uri") seen.form[name] = value;
    const auto field = [&form](const std::string& name) {
        const auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    // Moves the record away, so it may run only once per request; each early return goes through
    // it.
    const auto finish = [&] {
        seen.status = r.status;
        record("oauth2/token", std::move(seen));
    };
    if (applyFault(takeFault("oauth2/token"), r)) return finish();
    const std::string grant = field("grant_type");
    // issueTokens() holds the mutex until it returns, so recording has to wait until after it.
    issueTokens(grant, field, r);
    finish();
}

// Trades a code or a refresh token for a new access token, or writes an OAuth error. It holds the
// mutex throughout, so field must not lock it; the one passed by token() reads only the parsed
// form.
void Servers::issueTokens(const std::string& grant, const std::function<std::string(const std::string&)>& field,
                          httplib::Response& r) {
    std::lock_guard lock(mutex_);
    if (field("client_id") != options_.appKey) return oauthError(r, "invalid_client", "Invalid client_id");
    std::string refreshToken;
    if (grant == "authorization_code") {
        const auto it = codes_.find(field("code"));
        if (it == codes_.end()) return oauthError(r, "invalid_grant", "code doesn't exist or has expired");
        // A copy, because erasing the entry on the next line ends the life of what the iterator
        // points to.
        const Grant grantOf = it->second;
        codes_.erase(it);  // a code is good once, right or wrong
        if (grantOf.redirect != field("redirect_uri")) return oauthError(r, "invalid_grant", "redirect_uri mismatch");
        // The proof of PKCE: only the client that made the verifier can match the challenge sent
        // at authorization.
        if (challengeOf(field("code_verifier")) != grantOf.challenge)
            return oauthError(r, "invalid_grant", "invalid code verifier");
        refreshToken = "rt-" + std::to_string(++counter_) + "-" + engine::randomHex(12);
        refresh_[refreshToken] = {};
    } else if (grant == "refresh_token") {
        // The refresh token stays valid and is not replaced, so the answer to this grant carries
        // no refresh_token.
        const auto it = refresh_.find(field("refresh_token"));
        if (it == refresh_.end() || it->second.revoked)
            return oauthError(r, "invalid_grant", "refresh token is invalid or revoked");
    } else {
        return oauthError(r, "unsupported_grant_type", "grant_type must be authorization_code or refresh_token");
    }
    const std::string access = "sl.standin-" + std::to_string(++counter_) + "-" + engine::randomHex(12);
    access_[access] = {};
    // The lifetime is only reported. tokenProblem() looks at flags, not at a clock, so a token
    // works past it until expireTokens() or revokeTokens() is called.
    json answer{{"access_token", access},
                {"token_type", "bearer"},
                {"expires_in", options_.accessLifetimeSeconds},
                {"scope", "files.content.read files.content.write"},
                {"uid", "12345"},
                {"account_id", "dbid:standin"}};
    if (!refreshToken.empty()) answer["refresh_token"] = refreshToken;
    answerJson(r, 200, answer);
}

void Servers::upload(const httplib::Request& q, httplib::Response& r) {
    Seen seen{"POST", "/2/files/upload", {}, q.get_header_value("Dropbox-API-Arg"), {}, {}, 200};
    const auto finish = [&] {
        seen.status = r.status;
        record("files/upload", std::move(seen));
    };
    // Checked before the fault is taken, so a request refused here leaves the queue untouched.
    if (!asciiOnly(seen.rawArg)) {
        r.status = 400;
        r.set_content("Error in call to API function \"files/upload\": HTTP header \"Dropbox-API-Arg\": could not "
                      "decode input as JSON",
                      "text/plain");
        return finish();
    }
    // With exceptions turned off, bad JSON gives a discarded value that is no object, so argPath
    // stays empty and the check further down answers 400.
    const json arg = json::parse(seen.rawArg, nullptr, false);
    if (arg.is_object() && arg.contains("path") && arg["path"].is_string()) seen.argPath = arg["path"];
    // An injected fault comes before the token check, so it shows even when the token is bad.
    if (applyFault(takeFault("files/upload"), r)) return finish();
    if (const std::string problem = tokenProblem(q); !problem.empty()) {
        dropboxError(r, 401, problem + "/..", json{{".tag", problem}});
        return finish();
    }
    // The test of argPath must come first: a filled one proves that arg is an object, which the
    // lookup of mode needs.
    if (seen.argPath.empty() || !arg.contains("mode") || arg["mode"] != "overwrite") {
        r.status = 400;
        r.set_content("Error in call to API function \"files/upload\": missing path or mode", "text/plain");
        return finish();
    }
    const std::optional<std::filesystem::path> where = storedPath(options_.folder, seen.argPath);
    if (!where) {
        dropboxError(r, 409, "path/malformed_path/..", json{{".tag", "path"}, {"reason", {{".tag", "malformed_path"}}}});
        return finish();
    }
    std::filesystem::create_directories(where->parent_path());
    if (!engine::atomicWriteFile(*where, q.body)) {
        r.status = 500;
        r.set_content("the stand-in could not keep the file", "text/plain");
        return finish();
    }
    if (arg.contains("client_modified")) {
        const std::optional<std::filesystem::file_time_type> when =
            arg["client_modified"].is_string() ? fileTimeOf(arg["client_modified"].get<std::string>()) : std::nullopt;
        if (!when) {
            r.status = 400;
            r.set_content("Error in call to API function \"files/upload\": client_modified is not a timestamp", "text/plain");
            return finish();
        }
        std::error_code ignored;
        // A failure to set the time is ignored; the answer reads the time back from the file, so
        // it reports what is really stored.
        std::filesystem::last_write_time(*where, *when, ignored);
    }
    answerJson(r, 200, metadataOf(seen.argPath, q.body.size(), isoTime(*where)));
    finish();
}

void Servers::download(const httplib::Request& q, httplib::Response& r) {
    Seen seen{q.method, "/2/files/download", {}, q.get_header_value("Dropbox-API-Arg"), {}, {}, 200};
    const auto finish = [&] {
        seen.status = r.status;
        record("files/download", std::move(seen));
    };
    const json arg = json::parse(seen.rawArg, nullptr, false);
    if (arg.is_object() && arg.contains("path") && arg["path"].is_string()) seen.argPath = arg["path"];
    if (!asciiOnly(seen.rawArg)) {
        r.status = 400;
        r.set_content("HTTP header \"Dropbox-API-Arg\": could not decode input as JSON", "text/plain");
        return finish();
    }
    const std::optional<Injected> fault = takeFault("files/download");
    if (applyFault(fault, r)) return finish();
    if (const std::string problem = tokenProblem(q); !problem.empty()) {
        dropboxError(r, 401, problem + "/..", json{{".tag", problem}});
        return finish();
    }
    const std::optional<std::filesystem::path> where = storedPath(options_.folder, seen.argPath);
    std::ifstream in;
    if (where) in.open(*where, std::ios::binary);
    if (!where || !in) {
        dropboxError(r, 409, "path/not_found/..", json{{".tag", "path"}, {"path", {{".tag", "not_found"}}}});
        return finish();
    }
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Built from the stored file before a fault swaps the body, so with a replaced body the size
    // still describes the real file.
    json metadata = metadataOf(seen.argPath, body.size(), isoTime(*where));
    // Status500 is only a filler for no fault; a real one was already answered by applyFault().
    const Fault kind = fault ? fault->fault : Fault::Status500;
    if (fault && kind == Fault::ResultOtherName) metadata["name"] = fault->name;
    if (!fault || kind != Fault::ResultMissing)
        r.set_header("Dropbox-API-Result", fault && kind == Fault::ResultNotJson ? "{not json" : metadata.dump(-1, ' ', true));
    if (fault && kind == Fault::BodyNotJson) body = "<html><body>Something went wrong</body></html>";
    if (fault && kind == Fault::WrongShape) body = R"({"R":{"datyear":2027,"Queasy":"not a list","notes":7}})";
    if (fault && kind == Fault::HugeBody) {
        r.status = 200;
        // Streams 100 MiB, 1600 blocks of 64 KiB, without ever holding it whole. The block is
        // static because the provider runs after this handler has returned, and the minimum keeps
        // the last write within the announced length.
        r.set_content_provider(100u << 20, "application/octet-stream", [](size_t offset, size_t length, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, '[');
            (void)offset;
            sink.write(block.data(), std::min(length, block.size()));
            return true;
        });
        return finish();
    }
    r.status = 200;
    r.set_content(body, "application/octet-stream");
    finish();
}

// A few entries a page, so a client that reads only the first page misses files.
void Servers::listFolder(const httplib::Request& q, httplib::Response& r, bool continuing) {
    constexpr size_t kPage = 5;
    // Both calls use one key for faults and records, so a fault with skip 1 can hit the second
    // page.
    Seen seen{"POST", continuing ? "/2/files/list_folder/continue" : "/2/files/list_folder", {}, q.body, {}, {}, 200};
    const auto finish = [&] {
        seen.status = r.status;
        record("files/list_folder", std::move(seen));
    };
    if (applyFault(takeFault("files/list_folder"), r)) return finish();
    if (const std::string problem = tokenProblem(q); !problem.empty()) {
        dropboxError(r, 401, problem + "/..", json{{".tag", problem}});
        return finish();
    }
    const json arg = json::parse(q.body, nullptr, false);
    std::string folder;
    size_t start = 0;
    if (continuing) {
        // The cursor is the folder and the position, as a stand-in may keep it.
        const std::string cursor = arg.is_object() && arg.contains("cursor") && arg["cursor"].is_string() ? arg["cursor"].get<std::string>() : "";
        // Searched from the end, so a folder name may itself contain the bar: "/a|b|5" is folder
        // "/a|b" from position 5.
        const size_t bar = cursor.rfind('|');
        if (bar == std::string::npos) {
            dropboxError(r, 409, "reset/..", json{{".tag", "reset"}});
            return finish();
        }
        folder = cursor.substr(0, bar);
        start = static_cast<size_t>(std::atol(cursor.c_str() + bar + 1));
    } else if (arg.is_object() && arg.contains("path") && arg["path"].is_string()) {
        folder = arg["path"].get<std::string>();
    }
    seen.argPath = folder;
    const std::optional<std::filesystem::path> where = storedPath(options_.folder, folder);
    std::error_code error;
    // storedPath() refuses an empty path, so a request without a folder ends here as not found.
    if (!where || !std::filesystem::is_directory(*where, error)) {
        dropboxError(r, 409, "path/not_found/..", json{{".tag", "path"}, {"path", {{".tag", "not_found"}}}});
        return finish();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(*where, error))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    // Directory order is unspecified and each page reads the folder anew; sorting makes the
    // positions in the cursor mean the same from page to page.
    std::sort(names.begin(), names.end());
    json entries = json::array();
    for (size_t i = start; i < names.size() && i < start + kPage; ++i) {
        const std::filesystem::path file = *where / names[i];
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(file, sizeError);
        entries.push_back(metadataOf(folder + "/" + names[i], sizeError ? 0 : size, isoTime(file)));
    }
    // With 12 files the pages start at 0, 5 and 10. The first two report more, as 5 and 10 are
    // below 12; the last does not, as 15 is not.
    const bool more = start + kPage < names.size();
    answerJson(r, 200, json{{"entries", entries}, {"cursor", folder + "|" + std::to_string(start + kPage)}, {"has_more", more}});
    finish();
}

}  // namespace standin
