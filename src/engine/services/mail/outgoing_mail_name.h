#pragma once
// The message file the mail composer writes into the temporary directory (one at a time,
// replaced): named apart from the composer, so what clears that folder needs no mail code.
namespace engine {

inline constexpr const char* kOutgoingMailName = "outgoing_mail.eml";

}  // namespace engine
