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
// The cursor saved (with the pen) and put back: DECSC and DECRC.
constexpr std::string_view kSaveCursor = "\x1b"
                                         "7";
constexpr std::string_view kRestoreCursor = "\x1b"
                                            "8";

// ASCII in G0 and G0 in use, as the page is drawn.
constexpr std::string_view kAsciiInUse = "\x1b(B\x0f";

// The kinds of terminal whose reset after a command differs, by the name in
// TERM: xterm and st, which Esc % @ takes out of UTF-8; the Linux console,
// which Esc % @ takes out of UTF-8 too and whose documented sequences have no
// intermediate bytes and no VT52 mode; every other.
enum class TerminalFamily : unsigned char { Other, Xterm, St, LinuxConsole };

// After a command, whatever it left set, in sequences that every common
// terminal and the Linux console either honour or ignore without a trace:
// off the alternate screen, and each mode that changes where or how the
// page's bytes land: the whole screen as the scrolling region and no side
// margins, absolute cursor addressing, replace mode, line feed without
// carriage return, the keyboard unlocked, normal video, autowrap on without
// reverse wrap; every mouse reporting mode and encoding off; normal cursor
// keys and keypad, no bracketed paste or focus reports; ASCII in G0 and G0 in
// use. (No soft reset: it puts back no more that matters to the page, and a
// terminal that does not parse it shows its p.)
constexpr std::string_view kAfterCommandModes =
    "\x1b[?1049l"
    "\x1b[r\x1b[?69l\x1b[?6l\x1b[4l\x1b[20l\x1b[2l\x1b[?5l\x1b[?7h\x1b[?45l"
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1016l"
    "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1004l";
// Out of VT52 mode (xterm, rxvt-unicode and mlterm have one), where no other
// sequence here would be understood: first, before the cursor's report is
// asked for. Not for the Linux console, which has no VT52 mode.
constexpr std::string_view kLeaveVt52 = "\x1b<";
// No modified-key reports (xterm's modifyOtherKeys); not for the Linux console,
// whose documented grammar has no > before parameters.
constexpr std::string_view kModifiedKeysOff = "\x1b[>4m";
// UTF-8 again, after an Esc % @; a terminal that does not parse Esc % shows
// the G (rxvt-unicode does).
constexpr std::string_view kSelectUtf8 = "\x1b%G";

// What goes to a terminal of `family` after a command: `beforeReport` ahead of
// the question where the command left the cursor, `reset` after it (the
// scrolling region homes the cursor), the default pen last.
struct AfterCommandBytes {
    std::string_view beforeReport;
    std::string reset;
};
inline AfterCommandBytes AfterCommand(TerminalFamily family) {
    bool console = family == TerminalFamily::LinuxConsole;
    AfterCommandBytes bytes;
    if (!console)
        bytes.beforeReport = kLeaveVt52;
    bytes.reset = kAfterCommandModes;
    bytes.reset += kAsciiInUse;
    if (!console)
        bytes.reset += kModifiedKeysOff;
    if (family != TerminalFamily::Other)
        bytes.reset += kSelectUtf8;
    bytes.reset += kResetPen;
    return bytes;
}

// A sequence of two numeric parameters: Esc [ a ; b final.
inline std::string Csi(int a, int b, char final) {
    return std::string(kCsi) + std::to_string(a) + ";" + std::to_string(b) + final;
}

// A mark: the cursor's report asked for at `row`, column 1, an answer that
// no report of where the cursor is gives, and the cursor put back. The
// character sets after it are designated again: a terminal that saves the
// set of the last character printed (mlterm) brings back with the cursor a
// command's line drawing, even when Esc ( B came before the save.
inline std::string Mark(int row) {
    std::string bytes(kSaveCursor);
    bytes += Csi(row, 1, kCursorPosition);
    bytes += kCursorReportRequest;
    bytes += kRestoreCursor;
    bytes += kAsciiInUse;
    return bytes;
}

} // namespace platform::terminal
