// Where a command's output ends up once the command is done: as on a PC of
// 25 rows, whose console prompts on row 23 over the output's end. The
// command had the whole terminal; the terminal then scrolls up (what leaves
// the top goes to its scrollback) until the last line of the output is on
// row 24 at most.
#pragma once

#include <algorithm>
#include <optional>

#include "platform/terminal/renderer.h"

namespace platform::terminal {

struct OutputEnd {
    int scroll = 0;  // lines to scroll the whole terminal up
    Position cursor; // where the command's cursor is after that
    constexpr bool operator==(const OutputEnd&) const = default;
};

// `reported`: where the terminal says the command left the cursor; without
// an answer the cursor counts as at the start of the bottom row. The last
// line of the output is the cursor's row, or the row above when the cursor
// stands at the start of its row.
constexpr OutputEnd PlaceOutputEnd(std::optional<Position> reported, int rows) {
    Position at = reported.value_or(Position{rows, 1});
    at.row = std::clamp(at.row, 1, std::max(rows, 1));
    at.column = std::max(at.column, 1);
    int lastLine = at.column == 1 ? at.row - 1 : at.row;
    int scroll = std::max(lastLine - (kRows - 1), 0);
    return OutputEnd{scroll, Position{at.row - scroll, at.column}};
}

} // namespace platform::terminal
