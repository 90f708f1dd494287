// The file existence test, and the buffers and name conversion it uses.
#pragma once

#include <cstdint>

#include "toolkit/text.h"

namespace toolkit {

// -1 when a file (of any attributes) matches the name, 0 when none does or
// the test failed; the reason is then in the error word.
int16_t FileExists(Text& name);

// The file test's buffers: the name as DOS takes it, and the disk transfer
// area of the search.
extern uint8_t NameBuffer[66];
extern uint8_t FindBuffer[43];

// NameBuffer holding the name and a zero byte, or null (code 19) for a
// length of 0 or above 64.
struct AsciizName {
    const uint8_t* name = nullptr;
    uint16_t errorCode = 0;
};
[[nodiscard]] AsciizName NameToAsciiz(const Text& name);

} // namespace toolkit
