// Where a command's output ends up once the command is done: as on a PC of
// 25 rows, whose console prompts on row 23 over the output's end. The
// command had the whole terminal; the terminal then scrolls up (what leaves
// the top goes to its scrollback) until the last line of the output is on
// row 24 at most. A terminal of 24 rows scrolls one row sooner than the PC:
// an output that reached its bottom is moved down a row, so that its last
// line is on row 24 too, below the prompt's row.
#pragma once

#include <algorithm>
#include <optional>

#include "platform/terminal/render/renderer.h"

namespace platform::terminal {

struct OutputEnd {
    int scroll = 0;  // rows the whole terminal's contents move up; below 0, down
    Position cursor; // where the PC has the cursor after that; may be below the terminal
    constexpr bool operator==(const OutputEnd&) const = default;
};

// `reported`: where the terminal says the command left the cursor; without
// an answer the cursor counts as at the start of the bottom row. The last
// line of the output is the cursor's row, or the row above when the cursor
// stands at the start of its row. Only a cursor at the start of the bottom
// row of 24 has the terminal scrolled where the PC's 25 rows would not
// have: that output moves down, the others stay.
constexpr OutputEnd PlaceOutputEnd(std::optional<Position> reported, int rows) {
    Position at = reported.value_or(Position{rows, 1});
    at.row = std::clamp(at.row, 1, std::max(rows, 1));
    at.column = std::max(at.column, 1);
    int lastLine = at.column == 1 ? at.row - 1 : at.row;
    bool scrolledSooner = rows == kRows - 1 && at.row == rows && at.column == 1;
    int scroll = std::max(lastLine - (kRows - 1), scrolledSooner ? -1 : 0);
    return OutputEnd{scroll, Position{at.row - scroll, at.column}};
}

} // namespace platform::terminal
