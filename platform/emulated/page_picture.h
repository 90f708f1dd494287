// An 80 x 25 text page (a character and an attribute a cell) as pictures
// that show well in a failing test: 25 numbered rows of glyphs, and the
// attributes as two hexadecimal digits a cell.
#pragma once

#include <cstdint>
#include <string>

namespace platform::emulated {

std::string PageRow(const uint8_t* page, int row); // 1-based, 80 glyphs
std::string PageText(const uint8_t* page);
std::string PageAttributes(const uint8_t* page);

} // namespace platform::emulated
