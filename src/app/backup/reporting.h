#pragma once
// The exchanges with the maker's server and the log service (common.comm of the toolkit): the
// form post with its retry rule, the usage-event hook (console only), the developer message,
// error reports and the development handler. An empty address turns its exchange off. Nothing
// is sent to the log service unless the user agreed to it when asked at the first severe error.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/http/http_client.h"
#include "toolkit/json.h"
#include "toolkit/owned_timers.h"

namespace qv {

class Toolkit;

struct CommSettings {
    std::string serverBase;        // the maker's server, "https://host"; empty: no posts, no messages
    std::string devMessageFolder;  // folder of the developer message file; empty: no messages
    std::string logServiceUrl;     // the log service's input address; empty: no reports
    std::string gameApp = "Wendle";
    std::string appName = "ZizeroVevozad";  // the app name of posts (blanks and "!" removed when sent)
    std::string APPtopic = "none";
};

using FormPacket = std::vector<std::pair<std::string, std::string>>;

class Comm {
public:
    static constexpr int MAXPOST = 5;             // attempts of one form post, the first included
    static constexpr int64_t POSTDELAY = 180000;  // between attempts, ms of the engine's clock
    // Longest developer message file read; a longer answer is dropped.
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    static inline const std::string kConsentQuestion =
        "Send a report of this error to the developer? It holds no values and no notes.";

    Comm(Toolkit& tk, CommSettings settings, engine::HttpClient* http);
    Comm(const Comm&) = delete;
    Comm& operator=(const Comm&) = delete;

    // Posts the packet as a form to page of the maker's server (GET with isGET). One retry state
    // for the whole app: a later post replaces the remembered packet.
    void QVhttpPOST(const FormPacket& packet, const std::string& page, bool isGET = false);
    // The form body of a packet: every value percent-encoded, ";" sent as "@@@".
    std::string postBody(const FormPacket& packet);
    int retryCount() const { return retryCount_; }

    // The usage-event hook: writes the event to the console; nothing is sent anywhere.
    void sendEvent(const std::string& ev, const std::string& action, const std::string& msg);

    // Fetches the developer message file and shows a newer message in a large alert.
    bool fetchDevMessages();
    // Handles the message file's text as an answer of the server.
    void handleDevMessage(const std::string& text);

    // A text message to the log service.
    bool logglyLog(const std::string& msg);
    // The report of an unhandled error; true: the error counts as handled.
    bool stackErrorHandler(const std::string& error);
    // Sends a report record (with the device record added), when the user agreed.
    void log(Json logEvent);
    // The development handler: "Programmer error" with the place of the error.
    bool developmentHandler(const std::string& error);
    // The place of an error ("settings 123") from the second line of its message, or nothing.
    std::optional<std::string> errorLocation(const std::string& error) const;

    // The environment decides whether reports may be sent at all (not in the simulator).
    std::function<bool()> isSimulator = [] { return false; };
    // Developer mode: reports carry the console log.
    std::function<bool()> developerMode = [] { return false; };

private:
    void sendPost();
    void onPostAnswer(const engine::HttpResponse& response);
    void sendReport(Json record);
    std::string packetName() const;

    Toolkit& tk_;
    CommSettings settings_;
    engine::HttpClient* http_;
    FormPacket lastPacket_;
    std::string lastPage_;
    bool lastIsGet_ = false;
    int retryCount_ = 0;
    Json deviceRecord_;
    bool asking_ = false;
    std::vector<Json> waitingReports_;
    OwnedTimers timers_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace qv
