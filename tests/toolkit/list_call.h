// One call of the list selector on the simulated PC: its nine arguments, as
// the menu screen sets them unless a test says otherwise, and pictures of
// the window.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/sim/sim_pc.h"
#include "tests/support/sim_test.h"
#include "tests/toolkit/page_picture.h"
#include "toolkit/mouse/mouse.h"
#include "toolkit/selector/selector.h"

namespace z7test {

// Scan codes.
constexpr uint8_t kHomeKey = 71, kUpKey = 72, kPageUpKey = 73, kEndKey = 79, kDownKey = 80,
                  kPageDownKey = 81;
constexpr uint8_t kEsc = 27;

// "Item 01" and so on, each padded with blanks to `width` characters.
inline std::vector<std::string> NumberedItems(int count, size_t width = 10) {
    std::vector<std::string> items;
    char name[16];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "Item %02d", i);
        std::string item = name;
        item.resize(std::max(width, item.size()), ' ');
        items.push_back(item);
    }
    return items;
}

struct ListCall {
    std::vector<std::string> strings;
    std::vector<toolkit::Text> texts;
    int16_t current = 0;
    int16_t top = 1;
    int16_t countOrResult = 0;
    int16_t normalAttr = 0x07;
    int16_t highlightAttr = 0x0C;
    int16_t windowRows = 15;
    int16_t row = 6;
    int16_t column = 8;
    bool returned = false;

    explicit ListCall(std::vector<std::string> items) : strings(std::move(items)) {
        for (const std::string& s : strings)
            texts.push_back(toolkit::TextOf(s));
        if (texts.empty())
            texts.push_back(toolkit::Text{}); // something for `items` to refer to
        countOrResult = static_cast<int16_t>(strings.size());
    }
    explicit ListCall(int count) : ListCall(NumberedItems(count)) {}

    // Runs the selector until it returns or the script runs out.
    void Run(platform::sim::SimPc& pc) {
        returned = false;
        pc.Run([&] {
            toolkit::SelectFromList(texts[0], current, top, countOrResult, normalAttr,
                                    highlightAttr, windowRows, row, column);
            returned = true;
        });
    }
};

// The lines of the window at (`row`, `column`) as text, `width` cells each,
// with ">" before the line drawn in the highlight attribute. (The call's own
// `row` and `column` may hold the mouse's cell by now.)
inline std::string WindowPicture(platform::sim::SimPc& pc, const ListCall& call, int row = 6,
                                 int column = 8, int width = 10) {
    std::string s;
    for (int line = 0; line < call.windowRows && row + line <= 25; ++line) {
        bool highlighted = pc.AttrAt(row + line, column) == (call.highlightAttr & 0xFF);
        s += highlighted ? "> " : "  ";
        s += Excerpt(pc, row + line, column, row + line, column + width - 1);
    }
    return s;
}

// The picture of a window showing items `first` to `last` of NumberedItems,
// `current` highlighted, and lines below `last` untouched dots.
inline std::string ExpectedWindow(int first, int last, int current, int windowRows = 15) {
    std::string s;
    char line[32];
    for (int i = 0; i < windowRows; ++i) {
        int item = first + i;
        if (item <= last)
            std::snprintf(line, sizeof line, "%sItem %02d   \n", item == current ? "> " : "  ",
                          item);
        else
            std::snprintf(line, sizeof line, "  ..........\n");
        s += line;
    }
    return s;
}

class ListTest : public SimTest {
protected:
    // A VGA in colour text mode, every cell a dot in 01h, the mouse reset as
    // the menu resets it, the tick count at `startTicks`, and the record on.
    platform::sim::SimPc& BootList(
        platform::emulated::MouseDriver mouse = platform::emulated::MouseDriver::Present,
        uint32_t startTicks = 1000,
        const platform::emulated::AdapterProfile& adapter = platform::sim::adapters::VgaColour()) {
        platform::sim::SimConfig config = Machine(adapter, mouse);
        config.startTicks = startTicks;
        platform::sim::SimPc& pc = Boot(config);
        FillPage(pc, 0, '.', 0x01);
        int16_t found = 0;
        toolkit::MouseReset(found);
        pc.machine().recording = true;
        return pc;
    }
};

// Redraws so far: each hides the pointer once.
inline int Redraws(platform::sim::SimPc& pc) {
    return MouseCalls(pc, platform::mouse::kHide);
}

} // namespace z7test
