// The control sequences the terminal PC sends to the terminal, by name.
#pragma once

#include <string>
#include <string_view>

namespace platform::terminal {

// The control sequence introducer: Esc [.
constexpr std::string_view kCsi = "\x1b[";

// The final bytes of the parameterised sequences.
constexpr char kCursorUp = 'A', kCursorDown = 'B', kCursorRight = 'C', kCursorLeft = 'D';
constexpr char kCursorColumn = 'G', kCursorPosition = 'H';
constexpr char kInsertLines = 'L', kDeleteLines = 'M';
constexpr char kInsertCells = '@', kDeleteCells = 'P';
constexpr char kEraseCells = 'X'; // with the pen's background; the cursor stays
constexpr char kSetScrollRegion = 'r';
constexpr char kSelectGraphicRendition = 'm';

constexpr std::string_view kResetPen = "\x1b[0m"; // default colours, no attributes
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetScrollRegion = "\x1b[r"; // the whole screen; homes the cursor
// To the start of the row below a page of 25 rows, on a new line.
constexpr std::string_view kBelowPage = "\x1b[25;1H\r\n";

// Mouse reporting on and off: any-motion tracking with SGR coordinates.
constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l";

// After a command: off the alternate screen, the whole screen as the
// scrolling region, every mouse reporting mode and encoding off, normal
// cursor keys and keypad, no bracketed paste or focus reports, autowrap on,
// the default pen.
constexpr std::string_view kAfterCommandReset =
    "\x1b[?1049l\x1b[r\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1004l\x1b[?7h\x1b[0m";

// A sequence of two numeric parameters: Esc [ a ; b final.
inline std::string Csi(int a, int b, char final) {
    return std::string(kCsi) + std::to_string(a) + ";" + std::to_string(b) + final;
}

} // namespace platform::terminal
