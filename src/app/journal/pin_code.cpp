/*
 * Turns the settings value into a StoredPin, makes new records and compares typed digits with a
 * stored code. readStoredPin sorts by JSON type and hands texts to fromText and lists to fromList;
 * pinMatches then branches on the form they set. A rejected shape comes back with form None, which
 * no entry matches.
 */
#include "app/journal/pin_code.h"

#include <cmath>

#include "engine/services/crypto.h"

namespace app {
namespace {

constexpr size_t kSaltDigits = 32, kDigestDigits = 64, kCodeLength = 4;

// Upper-case digits are refused. An empty text would pass, but fromText has fixed both lengths
// before it asks.
bool isHex(const std::string& text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Salt first, then digits. makePinRecord and pinMatches both come through here, because another
// order on one side would make stored digests stop matching.
std::string digestOf(const std::string& salt, const std::string& digits) { return engine::sha256Hex(salt + digits); }

StoredPin fromText(const std::string& text, std::string& why) {
    const size_t colon = text.find(':');
    StoredPin pin;
    // The colon must stand at index 32 and the text measure 97 characters (32 + 1 + 64), so both
    // pieces cut below have their exact length.
    if (colon == kSaltDigits && text.size() == kSaltDigits + 1 + kDigestDigits) {
        pin.salt = text.substr(0, colon);
        pin.digest = text.substr(colon + 1);
        if (isHex(pin.salt) && isHex(pin.digest)) {
            pin.form = StoredPin::Form::Digest;
            return pin;
        }
    }
    why = "the stored code is a text of another form";
    return {};
}

StoredPin fromList(const Json& list, std::string& why) {
    StoredPin pin;
    if (list.size() != kCodeLength) {
        why = "the stored code is a list of " + std::to_string(list.size()) + " entries, not 4";
        return {};
    }
    for (const Json& entry : list) {
        // Only the keys 1 to 9 exist: any other number could never be typed.
        const double digit = entry.is_number() ? entry.get<double>() : -1;
        // 2.5 fails the floor test and an entry that is no number arrives as -1, so the cast to
        // int below is exact.
        if (digit < 1 || digit > 9 || std::floor(digit) != digit) {
            why = "the stored code's list holds something that is no digit from 1 to 9";
            return {};
        }
        pin.oldDigits += static_cast<char>('0' + static_cast<int>(digit));
    }
    pin.form = StoredPin::Form::OldList;
    return pin;
}

}  // namespace

StoredPin readStoredPin(const Json* unlPIN, std::string& why) {
    why.clear();
    if (!unlPIN || unlPIN->is_null()) return {};
    if (unlPIN->is_string()) return fromText(unlPIN->get<std::string>(), why);
    if (unlPIN->is_array()) return fromList(*unlPIN, why);
    why = std::string("the stored code is a ") + unlPIN->type_name() + ", not a text";
    return {};
}

std::string makePinRecord(const std::string& digits) {
    const std::string salt = engine::randomHex(kSaltDigits / 2);
    return salt + ":" + digestOf(salt, digits);
}

bool pinMatches(const StoredPin& pin, const std::string& entry) {
    switch (pin.form) {
        case StoredPin::Form::Digest:
            return engine::constantTimeEqual(digestOf(pin.salt, entry), pin.digest);
        case StoredPin::Form::OldList:
            // Both sides digested with one salt, so the comparison takes the same time wherever they differ.
            return engine::constantTimeEqual(engine::sha256Hex(entry), engine::sha256Hex(pin.oldDigits));
        case StoredPin::Form::None:
            break;
    }
    // Without a stored code nothing matches, not even an empty entry; only pin.form tells "no
    // code" from "wrong code".
    return false;
}

}  // namespace app
