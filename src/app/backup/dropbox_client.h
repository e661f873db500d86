#pragma once
// The Dropbox client (DB): the tokens, the browser authorisation and whole-file upload and
// download through Dropbox's HTTP API, version 2.
//
// Authorisation is the authorization code flow with PKCE (S256) and offline access: the browser
// opens Dropbox's page, Dropbox sends it back to the redirect address with a one-time code and
// the state value, and the code is exchanged, with the code verifier, for a short-lived access
// token and a refresh token. No app secret is needed or shipped. Both tokens live in the
// protected credential store; an access token that Dropbox reports expired is refreshed and the
// request sent once more. Nothing of a token, a code or the verifier is ever logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/timers.h"
#include "engine/services/browser/url_opener.h"
#include "engine/services/credentials/credential_store.h"
#include "engine/services/http/http_client.h"
#include "engine/services/http/loopback_listener.h"
#include "toolkit/json.h"
#include "toolkit/owned_timers.h"

namespace qv {

class Toolkit;

struct DropboxSettings {
    std::string appKey;
    std::string apiBase = "https://api.dropboxapi.com";          // token endpoint
    std::string contentBase = "https://content.dropboxapi.com";  // upload and download
    std::string authorizeBase = "https://www.dropbox.com";       // the authorisation page
    // Registered redirect address. http://127.0.0.1:PORT/PATH: the client listens there while an
    // authorisation is pending; any other address (the app's URL scheme) comes back through the
    // open-with-URL event.
    std::string redirect;
};

struct DropboxServices {
    engine::HttpClient* http = nullptr;
    engine::CredentialStore* credentials = nullptr;
    engine::UrlOpener* browser = nullptr;
    engine::LoopbackListener* loopback = nullptr;  // may be null: then only the URL-scheme address works
};

// A response event of getFile and putFile.
struct DropboxAnswer {
    engine::HttpResponse http;
    // Dropbox refused the access token and no refresh could replace it: the journal has to be
    // authorised again.
    bool tokenRejected = false;
    // The access token had expired and renewing it failed for a passing reason (Dropbox's token
    // endpoint could not be reached or answered an error that is no refusal): both tokens are
    // kept, and the next request renews again.
    bool renewalFailed = false;
    bool ok() const { return !http.transportError && http.status == 200; }
    // "path/not_found/.." for a file Dropbox does not have.
    bool notFound() const;
    // A short reason for an alert: Dropbox's error_summary, the status, or what a transport error
    // means to a person (its technical text is in http.errorText, for the log).
    std::string reason() const;
};

using DropboxListener = std::function<void(const DropboxAnswer&)>;

// Dropbox-API-Arg: the compact JSON with every character from 0x7F up written as \uXXXX, so
// the header is plain ASCII.
std::string dropboxApiArg(const Json& argument);
// The S256 code challenge of a verifier: unpadded Base64url of its SHA-256 digest.
std::string pkceChallenge(const std::string& verifier);
// The port and path of a loopback redirect address (http://127.0.0.1:PORT/PATH), or nothing.
struct LoopbackAddress {
    int port = 0;
    std::string path;
};
std::optional<LoopbackAddress> loopbackAddress(const std::string& redirect);

class DropboxClient {
public:
    DropboxClient(Toolkit& tk, DropboxSettings settings, DropboxServices services);
    ~DropboxClient();
    DropboxClient(const DropboxClient&) = delete;
    DropboxClient& operator=(const DropboxClient&) = delete;

    // Called when a token is available (found when connecting or received by authorisation).
    std::function<void()> onReady;
    // Called after an authorisation failed (the user denied access on Dropbox's page, the
    // redirect cannot be received, the code was refused); the "No dropbox" alert is up by then.
    std::function<void(const std::string& reason)> onAuthorizationFailed;

    // Loads the stored tokens (taking an older release's plain "access_token" file of the
    // documents folder into the store, then deleting it); without one starts the authorisation.
    void connect();
    // The open-with-URL event ({"url": ...}) that may carry the authorisation's answer.
    void authorizeDropbox(const Json& event);
    // Downloads the Dropbox path; waits up to 11 one-second turns for a token, then shows
    // "Cannot Dropbox" (and at once for every later download of the run).
    void getFile(const std::string& path, DropboxListener listener);
    // Uploads bytes to the Dropbox path, replacing a file there; waits for a token without limit.
    // clientModified ("2027-03-20T10:00:00Z", may be empty) is the time Dropbox keeps as the
    // file's own.
    void putFile(std::string bytes, const std::string& path, DropboxListener listener, std::string clientModified = {});
    // The entries of a Dropbox folder (every page of them), each as Dropbox's metadata record;
    // waits for a token as a download does, without the "Cannot Dropbox" alert.
    using FolderListener = std::function<void(const DropboxAnswer& last, const std::vector<Json>& entries)>;
    void listFolder(const std::string& path, FolderListener listener);
    // Deletes the stored tokens and forgets them (Dropbox refused them).
    void forgetToken();

    bool hasToken() const { return !accessToken_.empty(); }
    bool authorizing() const { return !state_.empty(); }
    // An authorisation is under way: the browser page is open or its code is being exchanged.
    bool authorizationPending() const { return !state_.empty() || exchanging_; }
    int retryCounter() const { return retry_; }
    const DropboxSettings& settings() const { return settings_; }

    // Largest download accepted; a longer answer is a transport error.
    static constexpr size_t kMaxDownloadBytes = 8u << 20;

private:
    struct Call;
    enum class Renewal { Renewed, Refused, Failed };
    void startAuthorization();
    void exchangeCode(const std::string& code);
    void send(std::shared_ptr<Call> call);
    void onAnswer(std::shared_ptr<Call> call, const engine::HttpResponse& response);
    void refresh(std::function<void(Renewal)> done);
    void listPage(std::shared_ptr<Call> call, std::shared_ptr<std::vector<Json>> entries, FolderListener listener, int page);
    void storeTokens(const Json& answer);
    void failAuthorization(const std::string& reason);
    void after(int64_t ms, std::function<void()> fn) { timers_.after(ms, std::move(fn)); }
    void stopListening();

    Toolkit& tk_;
    DropboxSettings settings_;
    DropboxServices services_;
    std::string accessToken_, refreshToken_;
    std::string state_, verifier_;  // of the pending authorisation; empty when none
    bool exchanging_ = false;       // the code of an authorisation is being exchanged for tokens
    int retry_ = 0;
    std::vector<std::function<void(Renewal)>> refreshWaiters_;
    OwnedTimers timers_;
    // Answers that arrive after the client is gone find this expired.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace qv
