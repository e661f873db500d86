/*
 * Builds the text of a MIME mail with an HTML body and attachments, and holds the helpers around
 * it: address check, content types, date and plain-text version. Callers run mimeProblem() first,
 * since composeMime() writes addresses as they are. Subject and file names are encoded here, and
 * bodies go out as base64, so their bytes cannot break the message's line structure.
 */
#include "engine/services/mail/mime_message.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "engine/services/crypto.h"

namespace engine {
namespace {

const char* kCrlf = "\r\n";

// Wants exactly one '@' with text on both sides, no leading '-', and no blanks, control characters
// or list punctuation. That also rules out line breaks, which would let an address add header
// lines.
bool isPlainAddress(const std::string& address) {
    const size_t at = address.find('@');
    if (address.empty() || address.front() == '-' || at == 0 || at == std::string::npos || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string::npos)
        return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        // Compared as unsigned, or bytes from 0x80 up could be negative and count as control
        // characters; they are accepted here.
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7f || std::string_view(",;<>()[]\"\\:").find(c) != std::string_view::npos;
    });
}

bool isPlainAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= ' ' && u < 0x7f;
    });
}

// Line breaks and control characters cannot be part of a header value.
std::string flattened(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = ' ';
    return out;
}

// Splits UTF-8 text into pieces of at most maxBytes without cutting a character.
std::vector<std::string> utf8Pieces(const std::string& text, size_t maxBytes) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        // If the cut falls inside a character, the loop below moves it back to that character's
        // first byte. With a limit of 45 and a two-byte character at 44, the piece ends at 44.
        // Stopping at start + 1 guarantees progress even on malformed text.
        size_t end = std::min(start + maxBytes, text.size());
        while (end > start + 1 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

// RFC 2047 encoded words for anything that is not short plain ASCII.
std::string headerText(const std::string& raw) {
    const std::string text = flattened(raw);
    if (isPlainAscii(text) && text.size() <= 70) return text;
    std::string out;
    // 45 bytes become 60 base64 characters, and the 12 of the wrapper make 72, within the 75
    // allowed for an encoded word. Pieces are joined by a folded line, whose white space decoders
    // drop between encoded words.
    for (const auto& piece : utf8Pieces(text, 45)) out += (out.empty() ? "" : "\r\n ") + ("=?UTF-8?B?" + base64Encode(piece) + "?=");
    return out;
}

// A file-name parameter: quoted when plain, else in the RFC 2231 form.
std::string fileNameParameter(const std::string& key, const std::string& name) {
    // Quotes and backslashes would need escaping inside the quoted form, so they take the encoded
    // one too.
    const bool plain = isPlainAscii(name) && name.find_first_of("\"\\") == std::string::npos;
    if (plain) return key + "=\"" + name + "\"";
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : name) {
        if (std::isalnum(c) || std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos) {
            encoded += static_cast<char>(c);
        } else {
            // High half first: "é.pdf" becomes filename*=UTF-8''%C3%A9.pdf. Control characters are
            // encoded the same way, so a line break in a name cannot end the header.
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 15];
        }
    }
    return key + "*=UTF-8''" + encoded;
}

std::string base64Lines(const std::string& bytes) {
    const std::string encoded = base64Encode(bytes);
    std::string out;
    // 100 bytes encode to 136 characters, written as lines of 76 and 60 with two line ends: 140,
    // just what is reserved.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + kCrlf;
    return out;
}

std::string addressList(const std::vector<std::string>& addresses) {
    std::string out;
    for (const auto& a : addresses) out += (out.empty() ? "" : ", ") + a;
    return out;
}

}  // namespace

// Returns the first bad address in the order to, cc, bcc, flattened so that the message stays on
// one line. Empty lists pass.
std::optional<std::string> mimeProblem(const MimeMessage& message) {
    for (const auto* list : {&message.to, &message.cc, &message.bcc})
        for (const auto& address : *list)
            if (!isPlainAddress(address)) return "\"" + flattened(address) + "\" is not a mail address";
    return std::nullopt;
}

std::string composeMime(const MimeMessage& m, const std::string& boundary, const std::string& date) {
    std::string out;
    out += "MIME-Version: 1.0\r\n";
    out += "Date: " + date + kCrlf;
    if (!m.to.empty()) out += "To: " + addressList(m.to) + kCrlf;
    if (!m.cc.empty()) out += "Cc: " + addressList(m.cc) + kCrlf;
    if (!m.bcc.empty()) out += "Bcc: " + addressList(m.bcc) + kCrlf;
    out += "Subject: " + headerText(m.subject) + kCrlf;
    // Mail programs open a message marked unsent as a draft to complete and send.
    out += "X-Unsent: 1\r\n";
    // The boundary is quoted because characters such as '=' may not stand bare in a parameter. The
    // empty line ends the message headers.
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + kCrlf;
    out += "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(m.htmlBody);
    // base64Lines() ends each line it writes with a line break, so the next boundary starts on a
    // line of its own.
    for (const auto& a : m.attachments) {
        out += "--" + boundary + kCrlf;
        out += "Content-Type: " + a.contentType + "; " + fileNameParameter("name", a.fileName) + kCrlf;
        out += "Content-Disposition: attachment; " + fileNameParameter("filename", a.fileName) + kCrlf;
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(a.bytes);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

std::string contentTypeForFile(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    // Only the last extension counts: "a.tar.GZ" gives "gz" and falls through to the generic type,
    // as does a name without a dot.
    std::string extension = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == "zip") return "application/zip";
    if (extension == "png") return "image/png";
    if (extension == "json") return "application/json";
    if (extension == "pdf") return "application/pdf";
    if (extension == "txt") return "text/plain; charset=UTF-8";
    if (extension == "csv") return "text/csv; charset=UTF-8";
    if (extension == "html") return "text/html; charset=UTF-8";
    return "application/octet-stream";
}

std::string rfc5322Now() {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // Fixed English names, because the mail date format does not follow the user's locale.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The sign is printed apart from the absolute value: an offset of -12600 seconds is -210
    // minutes and prints as "-0330".
    const long offsetMinutes = local.tm_gmtoff / 60;
    char text[64];
    snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
             months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
             offsetMinutes < 0 ? '-' : '+', std::labs(offsetMinutes) / 60, std::labs(offsetMinutes) % 60);
    return text;
}

// Tags go first and entities are decoded afterwards, so a decoded "<" is not taken for the start
// of a tag: "<p>a &lt; b</p>" gives "a < b".
std::string htmlToPlainText(const std::string& html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) out += c;
    }
    // The ampersand must come last: "&amp;lt;" then ends as "&lt;", while decoding it earlier
    // would turn it into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at + 1))
            out.replace(at, std::string_view(entity).size(), plain);
    return out;
}

}  // namespace engine
