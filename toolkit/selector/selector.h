#pragma once

#include <cstdint>

#include "toolkit/text.h"

namespace toolkit {

// Result codes besides keys (1 to 255, a character code; 0 and -1 to -255,
// a negated scan code).
constexpr int16_t kLeftPressOffItems = 1000;
constexpr int16_t kRightPress = 1001;
constexpr int16_t kMiddlePress = 1002;
constexpr int16_t kDoubleClick = 1003;

// The pick list. `items` is item 1 of an array of texts; the window shows
// `windowRows` of them from (`row`, `column`) and returns on any event that
// the caller must judge, with the code in `countOrResult`.
void SelectFromList(Text& items, int16_t& current, int16_t& top, int16_t& countOrResult,
                    int16_t& normalAttr, int16_t& highlightAttr, int16_t& windowRows, int16_t& row,
                    int16_t& column);

} // namespace toolkit
