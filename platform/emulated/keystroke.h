// A keystroke as the keyboard BIOS gives it (INT 16h AH=00h): the character
// code and the scan code of a US keyboard. The one key value of the PCs:
// the terminal's input decodes into it, the simulated PC's script types it.
#pragma once

#include <cstdint>

namespace platform::emulated {

struct Keystroke {
    uint8_t character = 0;
    uint8_t scanCode = 0;
    constexpr bool operator==(const Keystroke&) const = default;
};

} // namespace platform::emulated
