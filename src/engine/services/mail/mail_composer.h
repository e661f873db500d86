#pragma once
// The mail composer: writes the message as a standard .eml file in the temporary directory, then
// hands it to the desktop's mail client (xdg-email with recipients, subject, body and attachment).
// Headless, the hand-over is only logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/files/files.h"
#include "engine/services/mail/outgoing_mail_name.h"
#include "engine/services/launcher.h"
#include "engine/log.h"
#include "engine/scene/post_to_loop.h"

namespace engine {

struct MailRequest {
    std::vector<std::string> to, cc, bcc;   // empty unless given
    std::string subject;
    std::string htmlBody;
    std::vector<std::string> attachments;   // plain names of files in the temporary directory
};

struct MailResult {
    bool composed = false;    // the .eml file was written
    bool handedOver = false;  // the mail program took the message (it ended with 0, or stays open with it)
    std::string emlName;      // file name in the temporary directory
    std::string error;        // why not, when either is false
};

class MailComposer {
public:
    virtual ~MailComposer() = default;
    // Whether a message can be handed to a mail client here.
    virtual bool available() const = 0;
    // Composes and hands over beside the loop; onDone follows on the event loop, exactly once.
    virtual void compose(const MailRequest& request, std::function<void(const MailResult&)> onDone) = 0;
};

// files, launcher and log must outlive it.
std::unique_ptr<MailComposer> makeMailComposer(Files& files, Launcher& launcher, Log& log, PostToLoop post);

}  // namespace engine
