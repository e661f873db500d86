#pragma once
// A standard MIME mail message (RFC 5322 / 2045): an HTML body and base64 attachments.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct MimeAttachment {
    std::string fileName;                               // as shown to the recipient
    std::string contentType = "application/octet-stream";
    std::string bytes;
};

struct MimeMessage {
    std::vector<std::string> to, cc, bcc;  // plain addresses (name@host)
    std::string subject;
    std::string htmlBody;
    std::vector<MimeAttachment> attachments;
};

// Why the message cannot be composed (a recipient that is not a plain address), or nothing.
std::optional<std::string> mimeProblem(const MimeMessage& message);
// The message as .eml text with CRLF line ends. boundary must not occur in any part (it cannot
// in base64 text when it holds '_' or '='); date is an RFC 5322 date text.
std::string composeMime(const MimeMessage& message, const std::string& boundary, const std::string& date);
// Content type from a file name's extension (.zip, .png, .json, .txt, .csv, .html), else octet-stream.
std::string contentTypeForFile(const std::string& fileName);
// The current time as an RFC 5322 date ("Tue, 07 Mar 2023 14:05:00 +0100").
std::string rfc5322Now();
// Visible text of simple HTML: tags dropped, the five basic entities decoded (for plain-text hand-overs).
std::string htmlToPlainText(const std::string& html);

}  // namespace engine
