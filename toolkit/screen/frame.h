#pragma once

#include <cstdint>

namespace toolkit {

// Draws the outline of a rectangle in line-drawing characters (style 1 to 4)
// or in the style byte itself, keeping the attributes on screen when the
// attribute's low byte is FFh; page -1 is the active page.
void DrawFrame(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right, int16_t& style,
               int16_t& attribute, int16_t& page);

} // namespace toolkit
