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

// Mouse reports of presses and releases only, with SGR coordinates, and off.
constexpr std::string_view kButtonReportsOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kButtonReportsOff = "\x1b[?1006l\x1b[?1000l";

// Asks where the cursor is: the terminal answers Esc [ row ; column R.
constexpr std::string_view kCursorReportRequest = "\x1b[6n";

// After a command, whatever it left set. First out of VT52 mode, where no
// other sequence here would be understood.
constexpr std::string_view kLeaveVt52 = "\x1b<";
// Then, once the terminal has been asked where the command left its cursor
// (this moves it): off the alternate screen, a soft reset where the
// terminal has one (others ignore it), and each mode that changes where or how the page's
// bytes land, one by one for the terminals without a soft reset: the whole
// screen as the scrolling region and no side margins, absolute cursor
// addressing, replace mode, line feed without carriage return, the keyboard
// unlocked, normal video, autowrap on without reverse wrap; every mouse
// reporting mode and encoding off; normal cursor keys and keypad, no
// modified-key reports, no bracketed paste or focus reports; ASCII in G0 and
// G0 in use, UTF-8; the default pen.
constexpr std::string_view kAfterCommandReset =
    "\x1b[?1049l"
    "\x1b[!p"
    "\x1b[r\x1b[?69l\x1b[?6l\x1b[4l\x1b[20l\x1b[2l\x1b[?5l\x1b[?7h\x1b[?45l"
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1016l"
    "\x1b[?1l\x1b>\x1b[>4m\x1b[?2004l\x1b[?1004l"
    "\x1b(B\x0f\x1b%G"
    "\x1b[0m";

// A sequence of two numeric parameters: Esc [ a ; b final.
inline std::string Csi(int a, int b, char final) {
    return std::string(kCsi) + std::to_string(a) + ";" + std::to_string(b) + final;
}

} // namespace platform::terminal
