/*
 * Talks to Dropbox over HTTP for the journal: it gets and renews access with OAuth and PKCE, then
 * uploads, downloads and lists files. connect() takes stored tokens or starts the browser
 * authorisation, whose answer passes through authorizeDropbox and exchangeCode to storeTokens.
 * Each transfer is a shared Call that send() turns into a request and onAnswer() either sends
 * again, after a token renewal or a wait, or hands to its listener. Callbacks test a weak copy of
 * life_ before they touch the client, because a reply may come after it is gone.
 */
#include "app/backup/dropbox_client.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "engine/services/crypto.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/json_codec.h"
#include "toolkit/toolkit.h"
#include "toolkit/url_codec.h"

namespace qv {
namespace {

const char* kAccessName = "access_token";
const char* kRefreshName = "refresh_token";
// A 429 is waited out once, for at most this long.
constexpr int64_t kMaxRetryAfterMs = 300000;

// The URL-safe alphabet without padding, which PKCE requires. A 32-byte digest encodes to 44
// characters with one '=' at the end, so 43 remain.
std::string base64Url(std::string_view bytes) {
    std::string text = engine::base64Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// Takes the digits in pairs, so "4a4b" becomes the two bytes "JK", and a last unpaired digit is
// dropped. The input must be hex digits: std::stoi throws where it finds no number.
std::string hexToBytes(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Text of nothing but blanks is emptied by the first loop and comes back as "", which connect()
// treats as no token.
std::string trimmed(std::string text) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

std::optional<Json> parseJson(const std::string& text) {
    // The third argument turns exceptions off: malformed text gives a discarded value, turned into
    // nullopt here, so an HTML error page in a reply cannot throw inside a callback.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// The token endpoint's answer when it granted one: a 200 whose body holds a non-empty access token.
std::optional<Json> tokenAnswer(const engine::HttpResponse& response) {
    // storeTokens reads access_token without checking it again, so each test here is a
    // precondition of that method.
    if (response.transportError || response.status != 200) return std::nullopt;
    std::optional<Json> answer = parseJson(response.body);
    if (!answer || !answer->is_object()) return std::nullopt;
    const Json* token = member(*answer, "access_token");
    if (!token || !token->is_string() || token->get<std::string>().empty()) return std::nullopt;
    return answer;
}

// Looks for the file API's error_summary first, then for the OAuth fields, the readable
// description before the bare code. The is_string tests matter because the file API also sends an
// "error" that is an object. A body that is not JSON gives "".
std::string errorSummary(const std::string& body) {
    if (auto value = parseJson(body); value && value->is_object()) {
        if (auto it = value->find("error_summary"); it != value->end() && it->is_string()) return it->get<std::string>();
        if (auto it = value->find("error_description"); it != value->end() && it->is_string())
            return it->get<std::string>();
        if (auto it = value->find("error"); it != value->end() && it->is_string()) return it->get<std::string>();
    }
    return {};
}

// The OAuth error code of a token endpoint's answer ("invalid_grant", ...), or "".
std::string oauthErrorCode(const std::string& body) {
    // Reads the code alone, where errorSummary would prefer the description; refresh() compares
    // the result with "invalid_grant", so it must not be free text.
    if (auto value = parseJson(body); value && value->is_object())
        if (auto it = value->find("error"); it != value->end() && it->is_string()) return it->get<std::string>();
    return {};
}

}  // namespace

// Dropbox reports a missing path as a 409 whose summary begins with path/not_found. Only the
// beginning is compared, so whatever follows it in the summary does not matter.
bool DropboxAnswer::notFound() const {
    return !http.transportError && http.status == 409 && errorSummary(http.body).rfind("path/not_found", 0) == 0;
}

// The order of the cases matters: a transport error has no useful status, and the two flags are
// tested before the status because the 401 that led to them is still in http.
std::string DropboxAnswer::reason() const {
    if (http.transportError) {
        // The transfer's own words (an address, a port, a library's message) go to the log only.
        if (http.errorText.rfind("the answer is larger than", 0) == 0)
            return "Dropbox's answer was larger than any file of the journal";
        return "Dropbox could not be reached; check that this computer is connected to the Internet and try again later";
    }
    if (tokenRejected) return "Dropbox no longer accepts this journal's access";
    if (renewalFailed) return "Dropbox could not renew this journal's access just now";
    std::string summary = errorSummary(http.body);
    if (summary.size() > 120) summary.resize(120);
    return "Dropbox answered " + std::to_string(http.status) + (summary.empty() ? "" : " (" + summary + ")");
}

std::string dropboxApiArg(const Json& argument) {
    const std::string ascii = argument.dump(-1, ' ', true);
    std::string out;
    out.reserve(ascii.size());
    for (char c : ascii) {
        if (c == 0x7f) out += "\\u007f";
        else out += c;
    }
    return out;
}

// The hash is turned back into raw bytes before encoding: 64 hex digits become 32 bytes and then
// 43 characters. Encoding the hex text itself would give a challenge that does not match the
// verifier.
std::string pkceChallenge(const std::string& verifier) { return base64Url(hexToBytes(engine::sha256Hex(verifier))); }

std::optional<LoopbackAddress> loopbackAddress(const std::string& redirect) {
    const std::string prefix = "http://127.0.0.1:";
    if (redirect.rfind(prefix, 0) != 0) return std::nullopt;
    size_t i = prefix.size();
    int port = 0;
    // The bound on port stops the loop long before an int could overflow: "99999999" stops at
    // 99999, which the range test then refuses.
    while (i < redirect.size() && redirect[i] >= '0' && redirect[i] <= '9' && port < 70000)
        port = port * 10 + (redirect[i++] - '0');
    if (port <= 0 || port > 65535) return std::nullopt;
    // No path means "/". Whatever follows the digits must start with a slash, so "80x" is refused,
    // and so is a redirect with its own query or fragment.
    std::string path = i < redirect.size() ? redirect.substr(i) : "/";
    if (path.empty() || path[0] != '/' || path.find_first_of("?#") != std::string::npos) return std::nullopt;
    return LoopbackAddress{port, path};
}

// One upload or download, with what has been tried for it.
struct DropboxClient::Call {
    enum class Kind { Download, Upload, List } kind = Kind::Download;
    std::string path;
    std::string clientModified;               // upload: the file's own time, or empty
    std::string listEndpoint, listBody;       // list: the API path and its JSON argument
    std::shared_ptr<const std::string> bytes;
    DropboxListener listener;
    bool refreshed = false;   // the token was refreshed once for it
    bool waitedOut = false;   // a 429 was waited out once
};

DropboxClient::DropboxClient(Toolkit& tk, DropboxSettings settings, DropboxServices services)
    : tk_(tk), settings_(std::move(settings)), services_(services), timers_(tk.engine) {}

// Requests still under way are not cancelled here; their callbacks find life_ expired and return.
DropboxClient::~DropboxClient() { stopListening(); }

// onReady can run before connect() returns, so it must be set beforehand. A stored token is not
// tried out here; if it has expired, the first request learns that from a 401 and renews it.
void DropboxClient::connect() {
    accessToken_.clear();
    refreshToken_.clear();
    if (services_.credentials) {
        accessToken_ = services_.credentials->get(kAccessName).value_or("");
        refreshToken_ = services_.credentials->get(kRefreshName).value_or("");
    }
    if (accessToken_.empty()) {
        // An older release kept the token as plain text in the documents folder.
        if (std::optional<std::string> old = tk_.files.read(engine::Folder::Documents, kAccessName)) {
            const std::string token = trimmed(*old);
            if (!token.empty()) {
                accessToken_ = token;
                // The old file is removed only after the store has accepted the token; the other
                // way round, a refusal would lose the only lasting copy.
                if (services_.credentials && services_.credentials->set(kAccessName, token)) {
                    tk_.files.remove(engine::Folder::Documents, kAccessName);
                    tk_.log.line("dropbox: the token of an older release moved into the credential store");
                } else {
                    tk_.log.line("dropbox: the older token file is kept: the credential store refused it");
                }
            }
        }
    }
    if (!accessToken_.empty()) {
        if (onReady) onReady();
        return;
    }
    startAuthorization();
}

void DropboxClient::stopListening() {
    if (services_.loopback && services_.loopback->listening()) services_.loopback->stop();
}

void DropboxClient::startAuthorization() {
    // Each attempt gets a new state and verifier, so an answer from a page opened by an earlier
    // attempt no longer matches and is ignored.
    state_ = engine::randomHex(16);
    verifier_ = engine::randomHex(48);
    // The listener starts before the browser opens, so that the answer cannot arrive with nobody
    // there to receive it. A redirect that is no loopback address skips this and has to come in as
    // an open-with-URL event by itself.
    if (std::optional<LoopbackAddress> loopback = loopbackAddress(settings_.redirect)) {
        std::string why = "this build has no loopback listener";
        std::weak_ptr<int> life = life_;
        const bool ok = services_.loopback &&
                        services_.loopback->start(loopback->port, loopback->path, [this, life](const std::string& address) {
                            if (life.expired() || !tk_.engine) return;
                            // The answer comes in as the journal's open-with-URL event, as on a phone.
                            tk_.engine->appEvent({engine::AppEventType::OpenUrl, address});
                        }, why);
        // Ends the attempt before the page is opened, since the user's consent there could not
        // reach the journal.
        if (!ok) {
            failAuthorization("the journal cannot receive Dropbox's answer: " + why);
            return;
        }
    }
    alert(tk_, "No dropbox",
          "Connection to dropbox failed: the journal is not authorised yet. Allow it on the Dropbox page that opens "
          "in your browser; this alert closes when that is done.");
    // "offline" asks Dropbox for a refresh token as well, without which onAnswer could not renew
    // an expired access token. The redirect_uri must equal the one exchangeCode sends later.
    const std::string address = settings_.authorizeBase + "/oauth2/authorize?" +
                                formEncode({{"client_id", settings_.appKey},
                                            {"response_type", "code"},
                                            {"redirect_uri", settings_.redirect},
                                            {"state", state_},
                                            {"code_challenge", pkceChallenge(verifier_)},
                                            {"code_challenge_method", "S256"},
                                            {"token_access_type", "offline"}});
    if (!services_.browser) {
        tk_.log.line("dropbox: no browser service to open the authorisation page");
        return;
    }
    const engine::LaunchResult opened = services_.browser->open(address);
    if (!opened.ok) tk_.log.line("dropbox: the authorisation page did not open: " + opened.error);
}

// The state is cleared first, so a late answer is ignored as not pending. With a handler set,
// telling the user is the handler's task; the alert appears only without one.
void DropboxClient::failAuthorization(const std::string& reason) {
    state_.clear();
    verifier_.clear();
    stopListening();
    OverlaySlots::close(tk_.overlays.alertGroup);
    tk_.log.line("dropbox: the authorisation failed: " + reason);
    if (onAuthorizationFailed) return onAuthorizationFailed(reason);
    alert(tk_, "No dropbox", "Connection to dropbox failed: " + reason);
}

void DropboxClient::authorizeDropbox(const Json& event) {
    const Json* url = member(event, "url");
    if (!url || !url->is_string()) return;
    const std::string address = url->get<std::string>();
    // An address with this word anywhere in it is passed over, so the redirect setting must not
    // contain it, or its answer would not be taken.
    if (address.find("callback") != std::string::npos) return;
    // This test has to come before the comparison below: with nothing pending state_ is "", and an
    // address with an empty state parameter would match it.
    if (state_.empty()) {
        tk_.log.line("dropbox: an authorisation answer arrived while none is pending; ignored");
        return;
    }
    const std::map<std::string, std::string> parameters = addressParameters(address);
    const auto state = parameters.find("state");
    // An answer that does not match leaves the attempt and its listener as they are, so the real
    // one can still arrive.
    if (state == parameters.end() || state->second != state_) {
        tk_.log.line("dropbox: an authorisation answer with another state value; ignored");
        return;
    }
    if (auto error = parameters.find("error"); error != parameters.end()) {
        const auto description = parameters.find("error_description");
        if (error->second == "access_denied") failAuthorization("access was not allowed on the Dropbox page");
        else failAuthorization(description != parameters.end() ? description->second : error->second);
        return;
    }
    const auto code = parameters.find("code");
    if (code == parameters.end() || code->second.empty()) {
        tk_.log.line("dropbox: an authorisation answer without a code; ignored");
        return;
    }
    stopListening();
    exchangeCode(code->second);
}

void DropboxClient::exchangeCode(const std::string& code) {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = settings_.apiBase + "/oauth2/token";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // The body is built before verifier_ is cleared below. The verifier proves that this client
    // began the attempt, so no app secret is sent.
    request.body = formEncode({{"code", code},
                               {"grant_type", "authorization_code"},
                               {"client_id", settings_.appKey},
                               {"redirect_uri", settings_.redirect},
                               {"code_verifier", verifier_}});
    // A code is good once: a second answer with the same state is not taken.
    state_.clear();
    verifier_.clear();
    // state_ is already empty while the outcome is still open; this flag marks that span until the
    // reply comes.
    exchanging_ = true;
    std::weak_ptr<int> life = life_;
    services_.http->request(std::move(request), [this, life](const engine::HttpResponse& response) {
        if (life.expired()) return;
        exchanging_ = false;
        const std::optional<Json> answer = tokenAnswer(response);
        const bool ok = answer.has_value();
        if (!ok) {
            DropboxAnswer failed{response, false};
            // A refusal reads, for example, "authorization failure (Dropbox answered 400 (...))";
            // a 200 without a usable token lands here too and names the status 200.
            failAuthorization(response.transportError ? failed.reason() : "authorization failure (" + failed.reason() + ")");
            return;
        }
        // The tokens are stored before onReady runs, so the requests it starts find accessToken_
        // filled.
        storeTokens(*answer);
        OverlaySlots::close(tk_.overlays.alertGroup);
        after(120, [this] { alert(tk_, "Authorized", "Authorization for Dropbox successful."); });
        tk_.log.line("dropbox: authorised");
        if (onReady) onReady();
    });
}

// Serves both the first exchange and renewals, and expects an answer that tokenAnswer has passed.
// A renewal's answer may carry no refresh token; the one in hand then stays.
void DropboxClient::storeTokens(const Json& answer) {
    accessToken_ = answer["access_token"].get<std::string>();
    if (const Json* refresh = member(answer, "refresh_token"); refresh && refresh->is_string() && !refresh->get<std::string>().empty())
        refreshToken_ = refresh->get<std::string>();
    if (!services_.credentials) return;
    // A store that fails is only logged, as requests read the tokens from memory. If the access
    // token is refused, the refresh token is not tried.
    if (!services_.credentials->set(kAccessName, accessToken_) ||
        (!refreshToken_.empty() && !services_.credentials->set(kRefreshName, refreshToken_)))
        tk_.log.line("dropbox: the credential store did not keep the tokens; this run still has them");
}

// Clears memory and store together: with the store left alone, the next connect() would load the
// same tokens again. Nothing is sent to Dropbox.
void DropboxClient::forgetToken() {
    accessToken_.clear();
    refreshToken_.clear();
    if (services_.credentials) {
        services_.credentials->remove(kAccessName);
        services_.credentials->remove(kRefreshName);
    }
    tk_.log.line("dropbox: the stored tokens are deleted");
}

void DropboxClient::getFile(const std::string& path, DropboxListener listener) {
    if (tk_.DEBUG) tk_.console("trying to get: " + path);
    // A download without a token looks again every second. One that starts at 0 waits 11 times,
    // retry_ going from 1 to 11, and then gives up. The count belongs to the client, so downloads
    // waiting at the same time use it up together.
    if (retry_ > 10) {
        alert(tk_, "Cannot Dropbox",
              "Connect to Dropbox failed. Be sure you are connected to the Internet and try again (restart this app) "
              "later.");
        spinner(tk_, false);
        return;
    }
    if (accessToken_.empty()) {
        ++retry_;
        after(1000, [this, path, listener = std::move(listener)]() mutable { getFile(path, std::move(listener)); });
        return;
    }
    retry_ = 0;
    auto call = std::make_shared<Call>();
    call->path = path;
    call->listener = std::move(listener);
    send(call);
}

void DropboxClient::putFile(std::string bytes, const std::string& path, DropboxListener listener, std::string clientModified) {
    auto call = std::make_shared<Call>();
    call->kind = Call::Kind::Upload;
    call->path = path;
    call->clientModified = std::move(clientModified);
    call->bytes = std::make_shared<const std::string>(std::move(bytes));
    call->listener = std::move(listener);
    // Without a token the upload waits, one second at a time, for the authorisation; once none
    // is pending (it failed, or was never started) it gives up as a refused access.
    auto waiting = std::make_shared<std::function<void()>>();
    // The function holds itself only weakly, as a strong pointer would be a cycle that is never
    // freed. While it waits, the timer's copy keeps it alive; while it runs, its caller does, so
    // lock() succeeds.
    std::weak_ptr<std::function<void()>> weakWaiting = waiting;
    *waiting = [this, call, weakWaiting] {
        if (!accessToken_.empty()) return send(call);
        if (!authorizationPending()) {
            // An answer made up here, with no request sent; tokenRejected makes reason() speak of
            // the access and not of a status 401.
            DropboxAnswer refused;
            refused.http.status = 401;
            refused.tokenRejected = true;
            tk_.log.line("dropbox: an upload gives up: the journal is not authorised and no authorisation is pending");
            return call->listener(refused);
        }
        if (auto again = weakWaiting.lock()) after(1000, [again] { (*again)(); });
    };
    (*waiting)();
}

// The pages share one entries vector, and the listener is called once: with the whole list at the
// end, or with an empty one at the first failure.
void DropboxClient::listFolder(const std::string& path, FolderListener listener) {
    auto call = std::make_shared<Call>();
    call->kind = Call::Kind::List;
    call->path = path;
    listPage(call, std::make_shared<std::vector<Json>>(), std::move(listener), 0);
}

void DropboxClient::listPage(std::shared_ptr<Call> call, std::shared_ptr<std::vector<Json>> entries, FolderListener listener,
                             int page) {
    // Dropbox names a folder without its closing slash.
    std::string folder = call->path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    call->listEndpoint = page == 0 ? "/2/files/list_folder" : "/2/files/list_folder/continue";
    // Later pages send only the cursor, which the previous page's answer has already put into
    // listBody.
    if (page == 0) call->listBody = dropboxApiArg(Json{{"path", folder}, {"recursive", false}});
    // One Call serves all pages, so the marks are reset to give every page its own renewal and its
    // own wait.
    call->refreshed = call->waitedOut = false;
    // The call owns its listener, so the listener holds the call only weakly (no cycle to leak).
    call->listener = [this, weakCall = std::weak_ptr<Call>(call), entries, listener, page](const DropboxAnswer& answer) {
        if (!answer.ok()) return listener(answer, {});
        const std::optional<Json> value = parseJson(answer.http.body);
        const Json* found = value ? member(*value, "entries") : nullptr;
        if (!found || !found->is_array()) {
            DropboxAnswer odd = answer;
            odd.http.status = 502;  // a 200 that is no folder listing
            return listener(odd, {});
        }
        entries->insert(entries->end(), found->begin(), found->end());
        const Json* more = member(*value, "has_more");
        const Json* cursor = member(*value, "cursor");
        // A folder of the journal holds some dozens of files; a listing that never ends is cut.
        const std::shared_ptr<Call> call = weakCall.lock();
        // Pages count from 0 and the page numbered 100 asks for no further one, so at most 101 are
        // fetched; what was gathered until then is delivered.
        if (call && more && more->is_boolean() && more->get<bool>() && cursor && cursor->is_string() && page < 100) {
            call->listBody = dropboxApiArg(Json{{"cursor", cursor->get<std::string>()}});
            // listPage replaces call->listener, which is the function running now. Its arguments
            // are copied before that, but nothing captured may be used after this call.
            return listPage(call, entries, listener, page + 1);
        }
        listener(answer, *entries);
    };
    // Unlike getFile and putFile this does not wait for a token: the listener is called at once,
    // before listFolder returns.
    if (accessToken_.empty()) {
        DropboxAnswer none;
        none.http.transportError = true;
        none.http.errorText = "the journal is not authorised";
        return call->listener(none);
    }
    send(call);
}

// The request is built anew each time, so a call sent again after a renewal carries the new
// accessToken_.
void DropboxClient::send(std::shared_ptr<Call> call) {
    engine::HttpRequest request;
    const bool upload = call->kind == Call::Kind::Upload;
    request.headers = {{"Authorization", "Bearer " + accessToken_}};
    if (call->kind == Call::Kind::List) {
        request.url = settings_.apiBase + call->listEndpoint;
        request.method = "POST";
        request.headers.push_back({"Content-Type", "application/json"});
        request.body = call->listBody;
        request.maxResponseBytes = kMaxDownloadBytes;
    } else if (upload) {
        request.url = settings_.contentBase + "/2/files/upload";
        request.method = "POST";
        // Overwriting without renaming makes a repeated upload replace the file at the path, so
        // sending again leaves no second copy.
        Json argument{{"path", call->path}, {"mode", "overwrite"}, {"autorename", false}, {"mute", false}};
        if (!call->clientModified.empty()) argument["client_modified"] = call->clientModified;
        request.headers.push_back({"Dropbox-API-Arg", dropboxApiArg(argument)});
        request.headers.push_back({"Content-Type", "application/octet-stream"});
        // A copy, because the call must keep its bytes for a possible second sending.
        request.body = *call->bytes;
    } else {
        request.url = settings_.contentBase + "/2/files/download";
        request.method = "GET";
        request.headers.push_back({"Dropbox-API-Arg", dropboxApiArg(Json{{"path", call->path}})});
        request.maxResponseBytes = kMaxDownloadBytes;
    }
    std::weak_ptr<int> life = life_;
    services_.http->request(std::move(request), [this, life, call](const engine::HttpResponse& response) {
        if (life.expired()) return;
        onAnswer(call, response);
    });
}

// Renewal and waiting are each done once per call at most, so a request goes out three times at
// the most: say a 401, then a 429, then a last answer that goes to the listener whatever it is.
void DropboxClient::onAnswer(std::shared_ptr<Call> call, const engine::HttpResponse& response) {
    DropboxAnswer answer{response, false};
    if (!response.transportError && response.status == 401) {
        const std::string summary = errorSummary(response.body);
        if (summary.find("expired_access_token") != std::string::npos && !call->refreshed && !refreshToken_.empty()) {
            call->refreshed = true;
            // The original 401 is captured by value, so that the listener still gets it if the
            // renewal does not succeed.
            refresh([this, call, answer](Renewal renewal) mutable {
                if (renewal == Renewal::Renewed) return send(call);
                // Only Dropbox refusing the refresh token ends the access; anything else passes.
                if (renewal == Renewal::Refused) answer.tokenRejected = true;
                else answer.renewalFailed = true;
                call->listener(answer);
            });
            return;
        }
        // Reached when no renewal is possible or one was already used. A 401 for another reason
        // leaves tokenRejected false and is reported by its status.
        answer.tokenRejected = summary.find("invalid_access_token") != std::string::npos ||
                               summary.find("expired_access_token") != std::string::npos;
    }
    if (!response.transportError && response.status == 429 && !call->waitedOut) {
        call->waitedOut = true;
        // Retry-After is read as seconds: "7" waits 7000 ms, "600" is cut to 300000 ms, and a
        // missing or unreadable value keeps this one second.
        int64_t waitMs = 1000;
        if (std::optional<std::string> retryAfter = response.header("Retry-After")) {
            try {
                waitMs = std::clamp<int64_t>(std::stoll(*retryAfter) * 1000, 0, kMaxRetryAfterMs);
            } catch (const std::exception&) {
            }
        }
        tk_.log.line("dropbox: too many requests; trying again in " + std::to_string(waitMs / 1000) + " s");
        after(waitMs, [this, call] { send(call); });
        return;
    }
    call->listener(answer);
}

void DropboxClient::refresh(std::function<void(Renewal)> done) {
    refreshWaiters_.push_back(std::move(done));
    if (refreshWaiters_.size() > 1) return;  // one refresh serves every request waiting for it
    engine::HttpRequest request;
    request.method = "POST";
    request.url = settings_.apiBase + "/oauth2/token";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = formEncode(
        {{"grant_type", "refresh_token"}, {"refresh_token", refreshToken_}, {"client_id", settings_.appKey}});
    std::weak_ptr<int> life = life_;
    services_.http->request(std::move(request), [this, life](const engine::HttpResponse& response) {
        if (life.expired()) return;
        const std::optional<Json> answer = tokenAnswer(response);
        Renewal renewal = Renewal::Renewed;
        if (answer) {
            storeTokens(*answer);
            tk_.log.line("dropbox: the access token was renewed");
        } else {
            // Only a 401, or a 400 with invalid_grant, counts as a refusal; a 500 or a lost
            // connection is Failed. Neither outcome deletes the tokens here; that is left to
            // forgetToken.
            const bool refused = !response.transportError &&
                                 (response.status == 401 || (response.status == 400 && oauthErrorCode(response.body) == "invalid_grant"));
            renewal = refused ? Renewal::Refused : Renewal::Failed;
            tk_.log.line(std::string("dropbox: the access token could not be renewed") +
                         (refused ? " (Dropbox refused the refresh token): " : " for now; the tokens are kept: ") +
                         (response.transportError ? response.errorText : DropboxAnswer{response, false}.reason()));
        }
        // The list is emptied before the waiters run, because a waiter sends its call again. Were
        // an entry left, the next refresh() would believe a renewal is under way and never send
        // one.
        std::vector<std::function<void(Renewal)>> waiters = std::move(refreshWaiters_);
        refreshWaiters_.clear();
        for (auto& waiter : waiters) waiter(renewal);
    });
}

}  // namespace qv
