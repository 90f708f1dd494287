// Text crossing between the PC, whose text is code page 437, and a host
// whose text is UTF-8: losslessly, or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::terminal {

// PC text for the host: each byte 80h to FFh as its UTF-8 character, the
// others as they are.
std::string PcTextToHost(std::string_view pcText);

// Host text for the PC when it is valid UTF-8 and each of its characters
// outside ASCII has a code page 437 byte; otherwise none.
std::optional<std::string> HostTextToPc(std::string_view hostText);

} // namespace platform::terminal
