/*
 * Carries the journal's traffic with the maker's server and the log service, and turns errors into
 * reports or alerts. A form post is remembered in lastPacket_, lastPage_ and lastIsGet_, so
 * sendPost can build it again for the retries that onPostAnswer schedules. Error records and log
 * messages pass through sendReport, which sends, holds or drops them by the stored allowLog; log
 * is the step that reaches the network. The HTTP callbacks and the consent answers first check a
 * weak pointer to life_, because they may arrive after the Comm is gone.
 */
#include "app/backup/reporting.h"

#include <cctype>

#include "toolkit/dialogs.h"
#include "toolkit/editor_panels.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"
#include "toolkit/toolkit.h"
#include "toolkit/url_codec.h"

namespace qv {
namespace {

std::string withoutBlanksAndBangs(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '!') out += c;
    return out;
}

// The search resumes behind the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty: find would match at every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string trimBlanks(const std::string& text) {
    // The casts to unsigned char keep bytes above 127, as in UTF-8 text, within the range
    // std::isspace accepts. A text of blanks alone gives an empty result.
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

}  // namespace

Comm::Comm(Toolkit& tk, CommSettings settings, engine::HttpClient* http)
    : tk_(tk), settings_(std::move(settings)), http_(http), timers_(tk.engine) {
    deviceRecord_ = Json{{"gameName", tk.deviceInfo.appName},
                         {"gameVersion", tk.deviceInfo.appVersion},
                         {"deviceOS", tk.deviceInfo.model}};
}

std::string Comm::packetName() const {
    return withoutBlanksAndBangs(settings_.appName);
}

// Puts four fixed fields ahead of the packet's own. An unset alias is first filled from KOValias,
// and that copy stays in lobal; with neither set the form says "anonymous", which is not stored.
std::string Comm::postBody(const FormPacket& packet) {
    Json& lobal = tk_.lobal;
    if (!isSet(member(lobal, "alias")) && isSet(member(lobal, "KOValias"))) lobal["alias"] = lobal["KOValias"];
    const std::string alias = textOr(member(lobal, "alias"), "anonymous");
    FormPacket fields{{"game", settings_.gameApp},
                      {"app", packetName()},
                      {"alias", alias},
                      {"topic", settings_.APPtopic.empty() ? std::string("none") : settings_.APPtopic}};
    // The ";" replacement applies to the packet's values, not to the four fixed fields: "a;b"
    // becomes "a@@@b" before formEncode.
    for (const auto& [name, value] : packet) fields.emplace_back(name, replaceAll(value, ";", "@@@"));
    return formEncode(fields);
}

void Comm::QVhttpPOST(const FormPacket& packet, const std::string& page, bool isGET) {
    lastPacket_ = packet;
    lastPage_ = page;
    lastIsGet_ = isGET;
    retryCount_ = 0;
    sendPost();
}

void Comm::sendPost() {
    if (settings_.serverBase.empty() || !http_) {
        tk_.console("no server is set: the post to " + lastPage_ + " is not sent");
        return;
    }
    engine::HttpRequest request;
    const std::string url = settings_.serverBase + "/cgi-bin/" + lastPage_ + ".py";
    // The body is built anew for each attempt, so a retry carries the alias as it is then, not as
    // it was the first time.
    const std::string body = postBody(lastPacket_);
    if (lastIsGet_) {
        request.url = url + "?" + body;
    } else {
        request.method = "POST";
        request.url = url;
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = body;
    }
    std::weak_ptr<int> life = life_;
    http_->request(std::move(request), [this, life](const engine::HttpResponse& response) {
        if (!life.expired()) onPostAnswer(response);
    });
}

// The answer's text counts as well as its status: a 200 whose body contains "invalid" is retried
// like a lost connection.
void Comm::onPostAnswer(const engine::HttpResponse& response) {
    // A status of 400 or more is a failure too, whatever its text says.
    const bool failed = response.transportError || response.status >= 400 ||
                        response.body.find("invalid") != std::string::npos;
    if (!failed) {
        retryCount_ = 0;
        tk_.log.line("RESPONSE: " + response.body.substr(0, 200));
        return;
    }
    tk_.log.line("Network error, will retry");
    // The count rises when the delay is over, not when the post fails. With MAXPOST at 5, a post
    // goes out at count 0 and its retries at counts 1 to 4; the next failure raises the count to 5
    // and sends nothing. The last attempt therefore comes at least 4 x 180000 ms, or 12 minutes,
    // after the first.
    timers_.after(POSTDELAY, [this] {
        ++retryCount_;
        if (retryCount_ < MAXPOST) sendPost();
    });
}

void Comm::sendEvent(const std::string& ev, const std::string& action, const std::string& msg) {
    if (!member(tk_.lobal, "partner")) tk_.lobal["partner"] = "Anon";
    tk_.console("Event: " + ev + ":" + action + ":" + msg);
}

bool Comm::fetchDevMessages() {
    // A missing or non-numeric entry becomes 0 ahead of the early return, so it is a number
    // afterwards even when messages are turned off.
    Json& latest = tk_.lobal["latestDevMsg"];
    if (!latest.is_number()) latest = 0;
    if (settings_.serverBase.empty() || settings_.devMessageFolder.empty() || !http_) return true;
    std::string folder = settings_.devMessageFolder;
    while (!folder.empty() && folder.front() == '/') folder.erase(folder.begin());
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    const std::string name = withoutBlanksAndBangs(tk_.appName.empty() ? settings_.appName : tk_.appName);
    engine::HttpRequest request;
    // An app name "My App!" asks for QVMyAppMsg.txt. The seconds in the query make the address
    // change between fetches, so a cache on the way does not answer with an older copy.
    request.url = settings_.serverBase + "/" + folder + "/QV" + name + "Msg.txt?v=" + std::to_string(tk_.wall.epochSeconds());
    request.maxResponseBytes = kMaxMessageBytes;
    std::weak_ptr<int> life = life_;
    http_->request(std::move(request), [this, life](const engine::HttpResponse& response) {
        if (life.expired()) return;
        if (response.transportError) {
            if (tk_.DEBUG) tk_.console("developer message: " + response.errorText);
            return;
        }
        // An error page is no message, whatever it holds.
        if (response.status != 200) return;
        handleDevMessage(response.body);
    });
    return true;
}

// Reads a text such as "12@@Hello@@more": the first run of digits before the first "@@" is the
// version, and what follows up to the next "@@" is the message. With latestDevMsg at 11 this
// stores 12 and shows "Hello"; at 12 or above it does nothing. A text with no digit ahead of the
// separator is ignored.
void Comm::handleDevMessage(const std::string& text) {
    if (text.find("<html") != std::string::npos) return;
    const size_t separator = text.find("@@");
    const std::string first = text.substr(0, separator);
    size_t start = 0;
    while (start < first.size() && !std::isdigit(static_cast<unsigned char>(first[start]))) ++start;
    // At most 15 digits are taken: a double holds every integer of that length exactly, so the
    // version comparison stays exact.
    size_t end = start;
    while (end < first.size() && std::isdigit(static_cast<unsigned char>(first[end])) && end - start < 15) ++end;
    if (start == end) return;
    const double version = std::stod(first.substr(start, end - start));
    Json& latest = tk_.lobal["latestDevMsg"];
    if (!latest.is_number()) latest = 0;
    if (version <= latest.get<double>()) return;
    latest = version;
    // Saved before the alert, so a version is announced once. A newer version without "@@" is
    // recorded too, but shows nothing.
    saveDefaults(tk_);
    if (separator == std::string::npos) return;
    const size_t next = text.find("@@", separator + 2);
    const std::string message = trimBlanks(text.substr(separator + 2, next == std::string::npos ? std::string::npos : next - separator - 2));
    if (tk_.engine) alertBig(tk_, "Developer Message", message);
}

bool Comm::logglyLog(const std::string& msg) {
    if (settings_.logServiceUrl.empty() || isSimulator()) {
        tk_.console("cannot log: " + msg);
        return true;
    }
    sendReport(Json{{"logMessage", msg}, {"UID", textOr(member(tk_.lobal, "UID"), "")}, {"APP", tk_.appName}});
    return true;
}

bool Comm::stackErrorHandler(const std::string& error) {
    Json record{{"errorMessage", error},
                {"stackTrace", ""},
                {"UID", textOr(member(tk_.lobal, "UID"), "")},
                {"APP", tk_.appName}};
    // The console log may hold what the user typed; it goes only from a developer's journal.
    if (developerMode()) record["consoleLog"] = tk_.consoleLog;
    sendReport(std::move(record));
    return true;
}

// allowLog has three states here: true sends at once, false drops the record, and a missing or
// non-boolean value means the user has still to be asked.
void Comm::sendReport(Json record) {
    if (settings_.logServiceUrl.empty()) return;
    const Json* allow = member(tk_.lobal, "allowLog");
    if (allow && allow->is_boolean()) {
        if (allow->get<bool>()) log(std::move(record));
        return;
    }
    // Up to five records wait for the answer and further ones are dropped. asking_ keeps a second
    // dialog from opening over the first; without an engine nobody is asked and the records stay
    // in the list.
    if (waitingReports_.size() < 5) waitingReports_.push_back(std::move(record));
    if (asking_ || !tk_.engine) return;
    asking_ = true;
    std::weak_ptr<int> life = life_;
    confirmDialog(tk_, kConsentQuestion,
                  [this, life] {
                      if (life.expired()) return;
                      asking_ = false;
                      tk_.lobal["allowLog"] = true;
                      saveDefaults(tk_);
                      std::vector<Json> reports = std::move(waitingReports_);
                      // A moved-from vector has no guaranteed content, so it is emptied
                      // explicitly.
                      waitingReports_.clear();
                      for (Json& report : reports) log(std::move(report));
                  },
                  [this, life] {
                      if (life.expired()) return;
                      asking_ = false;
                      tk_.lobal["allowLog"] = false;
                      saveDefaults(tk_);
                      waitingReports_.clear();
                  });
}

// Does not look at allowLog itself; sendReport settles that before it calls here.
void Comm::log(Json logEvent) {
    if (isSimulator() || settings_.logServiceUrl.empty() || !http_) return;
    logEvent["deviceMetaData"] = deviceRecord_;
    engine::HttpRequest request;
    request.method = "POST";
    request.url = settings_.logServiceUrl;
    request.body = encodeCompact(logEvent);
    std::weak_ptr<int> life = life_;
    http_->request(std::move(request), [this, life](const engine::HttpResponse& response) {
        if (life.expired()) return;
        tk_.console(response.transportError ? "log report failed: " + response.errorText
                                            : "log report: " + std::to_string(response.status));
    });
}

// With tk_.appName "Demo", a second line "x/Demo/settings.lua:123: in function" is cut behind
// "Demo/" and before ": ", which leaves "settings.lua:123" and then "settings 123". The result is
// empty when the error has one line, or when the folder or the ": " is not found.
std::optional<std::string> Comm::errorLocation(const std::string& error) const {
    const size_t lineEnd = error.find('\n');
    if (lineEnd == std::string::npos) return std::nullopt;
    const size_t secondEnd = error.find('\n', lineEnd + 1);
    const std::string second = error.substr(lineEnd + 1, secondEnd == std::string::npos ? std::string::npos : secondEnd - lineEnd - 1);
    const std::string folder = tk_.appName + "/";
    const size_t at = second.find(folder);
    if (at == std::string::npos) return std::nullopt;
    const std::string rest = second.substr(at + folder.size());
    const size_t colon = rest.find(": ");
    if (colon == std::string::npos) return std::nullopt;
    std::string place = rest.substr(0, colon);
    // "settings.lua:123" -> "settings 123": the extension and its colon become one blank.
    const size_t dot = place.find('.');
    const size_t fileColon = place.find(':', dot == std::string::npos ? 0 : dot);
    if (dot != std::string::npos && fileColon != std::string::npos) place = place.substr(0, dot) + " " + place.substr(fileColon + 1);
    return place;
}

bool Comm::developmentHandler(const std::string& error) {
    const std::optional<std::string> place = errorLocation(error);
    // An error whose place cannot be found is logged whole, and the user gets the "double bug"
    // wording instead.
    tk_.log.line("ERROR: " + (place ? *place : error));
    const std::string second = place ? "Please send the developer the message: 'bug at " + *place + "'."
                                     : "Please send the developer the message: 'double bug at error handling'.";
    alert(tk_, "Programmer error", "There has been a programmer error, you should restart the app. " + second);
    return true;
}

}  // namespace qv
