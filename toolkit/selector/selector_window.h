// What the list selector's keyboard loop and its mouse step share besides
// `SelectorState`: where the window is and what it shows, for one call.
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/screen/page_area.h"
#include "toolkit/text.h"

namespace toolkit::selector {

struct SelectorWindow {
    const Text* items = nullptr; // item 1; item k is items[k - 1]
    uint16_t row = 0;            // screen row of the first line, as the caller passed it
    uint16_t column = 0;         // screen column of the left edge, likewise
    PageArea page;               // the drawing page
    uint8_t pageNumber = 0;      // the active page, whose cursor marks the current item
};

// The cells that an item's text takes on its window line: the text from
// character `first` on, `length` characters from screen column `column` at
// `offset`. A text is cut off at the edges of the page; length 0 when none
// of it is on the page.
struct DrawnRun {
    uint16_t offset = 0;
    uint16_t first = 0;
    uint16_t length = 0;
    int32_t column = 0;
};

// `item` lies between `FirstVisible` and `LastVisible`.
DrawnRun RunOfItem(const SelectorWindow& window, uint16_t item);

// Rewrites every window line, the pointer hidden meanwhile, and puts the
// cursor on the current item.
void Redraw(const SelectorWindow& window);

// The low word of the BIOS tick count.
uint16_t TickNow();

// One poll of the mouse: a result code for the caller (1000 to 1002, with
// `row` and `column` set to the mouse's cell), or nothing.
std::optional<int16_t> MouseStep(const SelectorWindow& window, int16_t& row, int16_t& column);

// Set-up's part of the click timing, given the tick at entry.
void StartClickTiming(uint16_t entryTick);

} // namespace toolkit::selector
