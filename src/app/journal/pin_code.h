#pragma once
// The lock's code as it is kept in the settings record (`unlPIN`): a random salt and the SHA-256
// digest of the salt and the digits, never the digits. Older releases kept the four digits as a
// list of numbers; that form is still accepted, and replaced once the code is entered right.
#include <string>
#include <vector>

#include "toolkit/json.h"

namespace app {

using qv::Json;

struct StoredPin {
    enum class Form { None, Digest, OldList };
    Form form = Form::None;
    std::string salt, digest;  // Digest: 32 and 64 lower-case hexadecimal digits
    std::string oldDigits;     // OldList: the four digits as typed ("1234")
};

// What unlPIN holds. Anything of another shape (a number, a short list, a damaged text) is no
// code; why then says what was wrong (empty when unlPIN is simply absent).
StoredPin readStoredPin(const Json* unlPIN, std::string& why);

// A fresh salt from the system's cryptographic generator and the digest of it with digits, in
// the text form unlPIN keeps ("salt:digest").
std::string makePinRecord(const std::string& digits);

// Does the entry (digits as typed, any length) open the code? An entry longer or shorter than the
// code never does. The digests are compared in constant time.
bool pinMatches(const StoredPin& pin, const std::string& entry);

}  // namespace app
