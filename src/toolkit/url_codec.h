#pragma once
// Form and query texts: application/x-www-form-urlencoded bodies and the query of an address.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// Percent-encodes every byte but the unreserved ones (letters, digits, "-", ".", "_", "~").
std::string percentEncode(std::string_view text);
// Reverses percent-encoding; with plusIsSpace (form bodies and queries) "+" reads as a blank.
// A "%" not followed by two hexadecimal digits is kept as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace = true);
// name=value pairs joined by "&", both sides percent-encoded, in the given order.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);
// The pairs of a query or form text ("a=1&b=2"), decoded; a later name replaces an earlier one.
std::map<std::string, std::string> parseQuery(std::string_view query);
// The parameters of an address: its query ("?...") and its fragment ("#...") both read, the
// fragment's taking precedence.
std::map<std::string, std::string> addressParameters(std::string_view address);

}  // namespace qv
