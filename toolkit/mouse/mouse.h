// The mouse driver interface (INT 33h) and the rule between text cells and
// mouse pixels: column c starts at x = (c - 1) x W, row r at y = (r - 1) x H.
#pragma once

#include <cstdint>

namespace toolkit {

void MouseReset(int16_t& found);
void MouseShow();
void MouseHide();
void MouseSetSpeed(int16_t& mickeysPer8Pixels);
void MouseSetWindow(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right);
void MouseScaleSetup();

// The cell scaling rule. W is 8 pixels in an 80-column mode and 16 in any
// other; H is 8, or 7 on a colour EGA-class screen of 44 rows or more under
// DOS 10 or later (each caller decides that in its own way).
constexpr uint8_t MouseCellWidthFor(uint8_t columns) {
    return columns == 80 ? 8 : 16;
}
// First pixel of a 1-based cell: only the cell's low byte counts, so cell 0
// gives 255 x size.
constexpr uint16_t CellToPixel(int16_t cell, uint8_t size) {
    return static_cast<uint16_t>(static_cast<uint8_t>(cell - 1) * size);
}
// The 1-based cell a pixel lies in.
constexpr uint16_t PixelToCell(uint16_t pixel, uint8_t size) {
    return static_cast<uint16_t>(pixel / size + 1);
}

} // namespace toolkit
