/*
 * Checks, builds and writes a mail message on a worker thread, then asks xdg-email to open it in
 * the user's mail client. compose queues one job; composeAndHandOver takes the steps in order and
 * stops at the first that fails, and the result travels through post to the caller's onDone. The
 * mail program is not given the .eml file: handOverArguments passes it the recipients, subject,
 * plain-text body and attachment paths one by one.
 */
#include "engine/services/mail/mail_composer.h"

#include "engine/services/crypto.h"
#include "engine/services/mail/mime_message.h"
#include "engine/services/worker_thread.h"

namespace engine {
namespace {

constexpr const char* kMailProgram = "xdg-email";
constexpr const char* kEmlName = kOutgoingMailName;
// How long the hand-over may take to say whether it worked; a mail program still running then
// has the message open.
constexpr int64_t kHandOverWaitMs = 15000;

class EmlMailComposer final : public MailComposer {
public:
    EmlMailComposer(Files& files, Launcher& launcher, Log& log, PostToLoop post)
        : files_(files), launcher_(launcher), log_(log), post_(std::move(post)) {}

    bool available() const override { return launcher_.available(kMailProgram); }

    // Reading the attachment, encoding it and writing the message take longer than a frame, and
    // the hand-over waits for the mail program's answer: all of it beside the loop.
    void compose(const MailRequest& request, std::function<void(const MailResult&)> onDone) override {
        // The request is copied because the caller's may be gone when the job runs. The lambda is
        // mutable so that onDone can be moved on into the posted call.
        worker_.run([this, request, onDone = std::move(onDone)]() mutable {
            MailResult result = composeAndHandOver(request);
            log_.line(result.handedOver ? "mail: handed " + result.emlName + " to the mail client"
                      : result.composed ? "mail: wrote " + result.emlName + "; " + result.error
                                        : "mail: " + result.error);
            post_([onDone = std::move(onDone), result = std::move(result)] {
                if (onDone) onDone(result);
            });
        });
    }

private:
    MailResult composeAndHandOver(const MailRequest& request) {
        MailResult result;
        MimeMessage message{request.to, request.cc, request.bcc, request.subject, request.htmlBody, {}};
        // Checked while the attachment list is still empty, so a bad address costs no file
        // reading, and before an address can reach the mail program's arguments.
        if (auto problem = mimeProblem(message)) {
            result.error = *problem;
            return result;
        }
        for (const auto& name : request.attachments) {
            const auto bytes = files_.read(Folder::Temporary, name);
            if (!bytes) {
                result.error = "cannot read the attachment \"" + name + "\"";
                return result;
            }
            message.attachments.push_back({name, contentTypeForFile(name), *bytes});
        }
        const std::string boundary = "=_rozazed_" + randomHex(12);
        if (!files_.write(Folder::Temporary, kEmlName, composeMime(message, boundary, rfc5322Now()))) {
            result.error = "cannot write the message file";
            return result;
        }
        // Set before the hand-over, so a launcher failure returns composed true and handedOver
        // false with the launcher's error, and the .eml file stays in place. With the logging
        // launcher the hand-over counts as done.
        result.composed = true;
        result.emlName = kEmlName;
        const LaunchResult launched = launcher_.runToEnd(handOverArguments(request), kHandOverWaitMs);
        result.handedOver = launched.ok;
        result.error = launched.error;
        return result;
    }

    std::vector<std::string> handOverArguments(const MailRequest& request) const {
        std::vector<std::string> argv{kMailProgram, "--utf8", "--subject", request.subject, "--body",
                                      htmlToPlainText(request.htmlBody)};
        // The option is repeated for each address: two cc addresses give two --cc options, and an
        // empty list adds nothing. Attachments follow the same pattern.
        for (const auto& address : request.cc) argv.insert(argv.end(), {"--cc", address});
        for (const auto& address : request.bcc) argv.insert(argv.end(), {"--bcc", address});
        for (const auto& name : request.attachments)
            argv.insert(argv.end(), {"--attach", std::filesystem::absolute(*files_.pathOf(Folder::Temporary, name)).string()});
        // Addresses were checked not to start with '-', so none can pass for an option.
        argv.insert(argv.end(), request.to.begin(), request.to.end());
        return argv;
    }

    Files& files_;
    Launcher& launcher_;
    Log& log_;
    PostToLoop post_;
    WorkerThread worker_;  // last: joined first
};

}  // namespace

std::unique_ptr<MailComposer> makeMailComposer(Files& files, Launcher& launcher, Log& log, PostToLoop post) {
    return std::make_unique<EmlMailComposer>(files, launcher, log, std::move(post));
}

}  // namespace engine
