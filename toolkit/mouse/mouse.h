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

} // namespace toolkit
