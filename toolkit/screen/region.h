#pragma once

#include <cstdint>

namespace toolkit {

// Paints one attribute byte over a rectangle of the active page, leaving
// the characters as they are.
void FillRegion(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right, int16_t& attribute);

// (foreground AND 0Fh) + (foreground AND 10h) x 8 + (background AND 7) x 16
int16_t MakeAttribute(int16_t& foreground, int16_t& background);

} // namespace toolkit
