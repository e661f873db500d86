#pragma once
// Stand-ins for the outside services of the journal, on 127.0.0.1, for the tests and for a person
// trying backup and restore without a Dropbox account:
//
// - Dropbox: the authorisation page (answers at once with a redirect carrying code and state),
//   the token endpoint (authorization code with PKCE S256 verified; refresh token), and
//   files/upload and files/download with the Dropbox-API-Result header and Dropbox's error
//   answers, and files/list_folder (with /continue, a few entries a page). Files are kept in a
//   folder of its own; an upload's client_modified becomes the file's modification time. Switches revoke or expire tokens and inject
//   faults.
// - The maker's server: the form posts (/cgi-bin/PAGE.py) and the developer message file.
// - The log service: single-event JSON posts.
//
// All of them answer on one port; every host setting of the journal points at it.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace standin {

// A fault the next matching requests get instead of their proper answer.
enum class Fault {
    Status500,          // 500 with a text body
    TooManyRequests,    // 429, Retry-After: 1
    CloseMidAnswer,     // a 200 whose body stops half way and the connection closes
    InvalidToken,       // 401 invalid_access_token
    ExpiredToken,       // 401 expired_access_token
    NotFound,           // 409 path/not_found
    ResultMissing,      // download: 200 without the Dropbox-API-Result header
    ResultNotJson,      // download: the header is not JSON
    ResultOtherName,    // download: the header names faultName instead of the file
    BodyNotJson,        // download: the body is not JSON
    HugeBody,           // download: a 100 MB body
    WrongShape,         // download: a month record whose members are of the wrong kinds
    InvalidGrant,       // token endpoint: 400 invalid_grant (a refresh token Dropbox refuses)
    AccessDenied,       // authorisation page: the person denied access (redirect with error=access_denied)
};

struct Options {
    std::filesystem::path folder;          // where uploaded files are kept (made when missing)
    std::string appKey = "standinkey";     // the client_id it accepts
    int64_t accessLifetimeSeconds = 14400;
    std::string devMessage;                // body of the developer message file ("" = 404)
    std::string postAnswer = "OK";         // answer to form posts
};

// One request as the stand-in saw it (no token values).
struct Seen {
    std::string method, path;
    std::string argPath;                   // the path of Dropbox-API-Arg, when there was one
    std::string rawArg;                    // Dropbox-API-Arg as received
    std::map<std::string, std::string> form;  // decoded form fields (token endpoint, posts)
    std::string body;                      // log service and form posts: the body as received
    int status = 0;
};

class Servers {
public:
    explicit Servers(Options options);
    ~Servers();
    Servers(const Servers&) = delete;
    Servers& operator=(const Servers&) = delete;

    // Binds 127.0.0.1 (port 0: any free port) and serves on a thread of its own. Returns the port.
    int start(int port = 0);
    void stop();
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The build settings that point the journal here.
    nlohmann::json buildSettings() const;

    // Switches. "files/upload", "files/download", "files/list_folder", "oauth2/authorize",
    // "oauth2/token", "devmsg", "post" or "log" name
    // the endpoint; after `skip` proper answers, count answers are faulty, then it answers
    // properly again.
    void inject(const std::string& endpoint, Fault fault, int count = 1, std::string faultName = {}, int skip = 0);
    void revokeTokens();   // every issued token, access and refresh, becomes invalid
    void expireTokens();   // every access token expires (refresh tokens stay good)
    void setDevMessage(std::string text);
    void setPostAnswer(std::string text);
    void clearFaults();

    std::vector<Seen> seen() const;
    // The requests of one endpoint ("files/upload", ...), in order.
    std::vector<Seen> seen(const std::string& endpoint) const;
    void forget();
    const std::filesystem::path& folder() const { return options_.folder; }

private:
    struct Injected {
        Fault fault;
        int count;
        std::string name;
        int skip = 0;
    };
    struct Token {
        bool revoked = false;
        bool expired = false;
    };
    void routes();
    std::optional<Injected> takeFault(const std::string& endpoint);
    void record(const std::string& endpoint, Seen seen);
    // "" when the Authorization header names a live token, else the error tag.
    std::string tokenProblem(const httplib::Request& request);
    void authorize(const httplib::Request& request, httplib::Response& response);
    void token(const httplib::Request& request, httplib::Response& response);
    void issueTokens(const std::string& grant, const std::function<std::string(const std::string&)>& field,
                     httplib::Response& response);
    void upload(const httplib::Request& request, httplib::Response& response);
    void download(const httplib::Request& request, httplib::Response& response);
    void listFolder(const httplib::Request& request, httplib::Response& response, bool continuing);
    bool applyFault(const std::optional<Injected>& fault, httplib::Response& response);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Injected>> faults_;
    std::map<std::string, Token> access_;
    std::map<std::string, Token> refresh_;
    struct Grant {
        std::string challenge, redirect, clientId;
    };
    std::map<std::string, Grant> codes_;
    std::vector<std::pair<std::string, Seen>> seen_;
    uint64_t counter_ = 0;
};

// The fault of a switch name of the command line and of the control endpoint ("500", "429", "close", "invalid", "expired", "not_found", "no_result", "result_not_json",
// "result_name", "body_not_json", "huge", "wrong_shape", "invalid_grant", "denied").
std::optional<Fault> faultNamed(const std::string& name);

}  // namespace standin
