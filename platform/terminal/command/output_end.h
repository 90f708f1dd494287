// Where a command's output ends up once the command is done. The command had
// the whole terminal; the key prompt then takes rows 23 and 24 (its row, and
// the console's next line), so the terminal scrolls up (what leaves the top
// goes to its scrollback) until the last line of the output is on row 22 at
// most, and no line of it is covered. An output that ends higher stays.
#pragma once

#include <algorithm>
#include <optional>

#include "platform/terminal/render/renderer.h"

namespace platform::terminal {

// The lowest row the output's last line may end on: the one above the key
// prompt's.
inline constexpr int kLastOutputRow = 22;

struct OutputEnd {
    int scroll = 0;  // rows the whole terminal's contents move up
    Position cursor; // where the PC has the cursor after that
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
    int scroll = std::max(lastLine - kLastOutputRow, 0);
    return OutputEnd{scroll, Position{at.row - scroll, at.column}};
}

} // namespace platform::terminal
