// Code page 437 glyphs as Unicode, for showing a text page on a terminal or
// in a test picture. 0 and 255 show as blanks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::emulated {

extern const std::array<char32_t, 256> kCp437;

// The UTF-8 bytes of one Unicode character.
std::string Utf8(char32_t code);

} // namespace platform::emulated
