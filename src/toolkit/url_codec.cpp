/*
 * Converts between raw bytes and percent-encoded text and builds the handling of whole field lists
 * on that pair. An address is cut into query and fragment, and each goes through the same parser,
 * which splits at the separators before it decodes, so an encoded "&" or "=" inside a value stays
 * part of it. Malformed input is kept as plain text rather than reported.
 */
#include "toolkit/url_codec.h"

namespace qv {
namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so that bytes above 127 do not turn negative and c >> 4 stays within the 16
    // digits: byte 0xE9 gives "%E9".
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the letter A. The loop's own step passes the "%",
            // so only the two digits are skipped here.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += percentEncode(name) + "=" + percentEncode(value);
    }
    return out;
}

std::map<std::string, std::string> parseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    // After the last piece start is size + 1, which ends the loop; for "a=1" it goes from 0 to 4.
    // An empty query makes one pass with an empty pair, which is skipped.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            // Without "=" the whole pair becomes a name with an empty value. Only the first "="
            // splits, so "a=b=c" gives a the value "b=c".
            const std::string name = percentDecode(pair.substr(0, eq));
            out[name] = eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return out;
}

std::map<std::string, std::string> addressParameters(std::string_view address) {
    const size_t hash = address.find('#');
    const std::string_view beforeHash = address.substr(0, hash);
    std::map<std::string, std::string> out;
    // Looked for only before the "#", so a "?" inside the fragment does not start a query.
    if (const size_t q = beforeHash.find('?'); q != std::string_view::npos) out = parseQuery(beforeHash.substr(q + 1));
    if (hash != std::string_view::npos)
        for (auto& [name, value] : parseQuery(address.substr(hash + 1))) out[name] = value;
    return out;
}

}  // namespace qv
