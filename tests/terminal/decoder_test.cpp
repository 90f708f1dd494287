// The terminal input decoder: byte strings as terminals send them, and the
// keystrokes (as a PC keyboard BIOS gives them) and mouse reports they mean.
#include "platform/terminal/input/decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::terminal::CursorReport;
using platform::terminal::Decoder;
using platform::terminal::InputEvent;
using platform::terminal::MouseReport;

// Takes row before column, the order of the reply itself: "\x1b[30;1R" is At(30, 1). The mouse
// helpers below take column first. The mark flag is left at its default; the Mark lambda in the
// marks test sets it.
InputEvent At(uint16_t row, uint16_t column) {
    InputEvent e;
    e.kind = InputEvent::Kind::CursorReport;
    e.report = {row, column};
    return e;
}

// Leaves kind alone, so it relies on a default-constructed InputEvent being a key.
InputEvent K(uint8_t character, uint8_t scanCode) {
    InputEvent e;
    e.key = {character, scanCode};
    return e;
}
// Character 0 says that the scan code alone names the key. Characters decoded from UTF-8 are the
// reverse case in the table: a code page 437 character with scan code 0.
InputEvent X(uint8_t scanCode) {
    return K(0, scanCode);
} // an extended key

// The table fills this by position, as in M({0, 2, 3, false, false, 0, 1, 0, 1}) for
// Shift+Ctrl+left at column 2, row 3. Reordering members of like type would change what the rows
// mean without a compile error, and the designated initializers in Foreign must follow this order
// too.
struct MouseFields {
    // 0 is left, 1 middle, 2 right; 3 stands for no button, as in plain motion, wheel turns and
    // foreign reports.
    uint8_t button;
    // Column first, as in an SGR report: "\x1b[<0;10;5M" is column 10, row 5.
    uint16_t column, row;
    bool release = false, motion = false;
    // -1 for one step up, 1 for one step down, 0 when the report is not of the wheel.
    int wheel = 0;
    // Each 0 or 1. In an SGR button code Shift adds 4, Alt 8 and Ctrl 16, so 20 is Shift+Ctrl with
    // the left button and 10 is Alt with the right one (8 + 2).
    uint8_t shift = 0, alt = 0, ctrl = 0;
    bool foreign = false;
};
// A field added to the report has to be added in MouseFields, here and in Describe; left out of
// Describe, it would never be compared.
InputEvent M(MouseFields f) {
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    MouseReport& m = e.mouse;
    m.button = f.button;
    m.column = f.column;
    m.row = f.row;
    m.release = f.release;
    m.motion = f.motion;
    m.wheel = f.wheel;
    m.shift = f.shift;
    m.alt = f.alt;
    m.ctrl = f.ctrl;
    m.foreign = f.foreign;
    return e;
}
// A report of a button the PC's mouse lacks.
InputEvent Foreign(uint16_t column, uint16_t row, bool motion = false) {
    // Release stays false even for a sequence that ends in m: the rows expect "\x1b[<131;3;4m" and
    // "\x1b[<128;3;4M" to give the same event.
    return M({.button = 3, .column = column, .row = row, .motion = motion, .foreign = true});
}

// The tests compare event lists through this text, so a failure shows both lists in readable form.
// K('a', 0x1E) becomes "[key 61h/1Eh] ", and an empty list becomes an empty string, which is what
// rows that expect nothing compare with. Only what is printed here is checked.
std::string Describe(const std::vector<InputEvent>& events) {
    std::string s;
    // Room for the longest entry: a mouse report with every flag set and the widest values
    // MouseFields can hold takes 84 characters and the terminating null.
    char buffer[96];
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            std::snprintf(buffer, sizeof buffer, "[key %02Xh/%02Xh] ", e.key.character,
                          e.key.scanCode);
        } else if (e.kind == InputEvent::Kind::CursorReport) {
            // The word differs for a mark, so a mark's answer and a plain position report at the
            // same place do not compare equal.
            std::snprintf(buffer, sizeof buffer, "[%s at %d,%d] ",
                          e.report.mark ? "mark" : "cursor", e.report.row, e.report.column);
        } else {
            const MouseReport& m = e.mouse;
            // Prints column before row, the other way round from the cursor report above.
            std::snprintf(
                buffer, sizeof buffer, "[mouse b%d %s%s%s wheel %d s%d a%d c%d at %d,%d] ",
                m.button, m.foreign ? "foreign " : "", m.release ? "release" : "press",
                m.motion ? " motion" : "", m.wheel, m.shift, m.alt, m.ctrl, m.column, m.row);
        }
        s += buffer;
    }
    return s;
}

// Makes control and non-ASCII bytes visible in failure messages: the bytes of Up come out as
// \x1b[A.
std::string Escaped(const std::string& bytes) {
    std::string s;
    char buffer[8];
    // Unsigned, because where plain char is signed a byte such as 0xC3 would be widened to a
    // negative int and not print as two hex digits.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            s += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            s += buffer;
        }
    }
    return s;
}

struct Row {
    const char* name;
    // A std::string and not a C string, since input may hold a null byte: the Ctrl+2 row is
    // exactly one of them.
    std::string bytes;
    std::vector<InputEvent> events; // after the bytes and a Flush
    bool needsFlush = false;        // the bytes end in a prefix only a Flush delivers
};

// Built on the first call and shared by the tests that walk it. A hex escape in a literal takes in
// every hex digit after it, so Esc followed by a letter from a to f or a digit is written as two
// adjacent literals: "\x1ba" would be one escape, not Esc and a. The same holds for the invalid
// UTF-8 rows that end in a.
const std::vector<Row>& Rows() {
    // In the key sequences the modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4. So 5 is Ctrl,
    // 7 is Ctrl+Alt and gives the Alt code, and 6 is Ctrl+Shift and gives the Ctrl code. X10 mouse
    // bytes each carry their value plus 32: in "\x1b[M#*%" the # is 35 - 32 = 3, a release, * is
    // column 10 and % is row 5. Such a release does not name its button, so the decoder has to
    // remember the last one pressed. The urxvt form adds 32 to the button code only.
    static const std::vector<Row> rows = {
        // Printable keys with their US-keyboard scan codes.
        {"letter", "a", {K('a', 0x1E)}},
        {"capital letter", "A", {K('A', 0x1E)}},
        {"last letter", "z", {K('z', 0x2C)}},
        {"m and n", "mn", {K('m', 0x32), K('n', 0x31)}},
        {"digits", "019", {K('0', 0x0B), K('1', 0x02), K('9', 0x0A)}},
        {"shifted digits", "!@)", {K('!', 0x02), K('@', 0x03), K(')', 0x0B)}},
        {"minus, equals", "-_=+", {K('-', 0x0C), K('_', 0x0C), K('=', 0x0D), K('+', 0x0D)}},
        {"brackets", "[{]}", {K('[', 0x1A), K('{', 0x1A), K(']', 0x1B), K('}', 0x1B)}},
        {"semicolon, quote", ";:'\"", {K(';', 0x27), K(':', 0x27), K('\'', 0x28), K('"', 0x28)}},
        {"backquote, backslash",
         "`~\\|",
         {K('`', 0x29), K('~', 0x29), K('\\', 0x2B), K('|', 0x2B)}},
        {"comma, period, slash",
         ",<.>/?",
         {K(',', 0x33), K('<', 0x33), K('.', 0x34), K('>', 0x34), K('/', 0x35), K('?', 0x35)}},
        {"space", " ", {K(' ', 0x39)}},
        {"typed ahead in order", "ab\r", {K('a', 0x1E), K('b', 0x30), K(0x0D, 0x1C)}},
        // Keys that send control bytes, and the Ctrl letters.
        {"Enter", "\r", {K(0x0D, 0x1C)}},
        {"Tab", "\t", {K(0x09, 0x0F)}},
        {"Backspace as DEL", "\x7f", {K(0x08, 0x0E)}},
        {"Backspace as BS", "\x08", {K(0x08, 0x0E)}},
        {"Ctrl+A", "\x01", {K(0x01, 0x1E)}},
        {"Ctrl+C", "\x03", {K(0x03, 0x2E)}},
        {"Ctrl+Z", "\x1a", {K(0x1A, 0x2C)}},
        {"Ctrl+J", "\n", {K(0x0A, 0x24)}},
        {"Ctrl+2", std::string(1, '\0'), {K(0x00, 0x03)}},
        {"Ctrl+backslash", "\x1c", {K(0x1C, 0x2B)}},
        // Esc, and Esc + key as Alt.
        {"lone Esc", "\x1b", {K(0x1B, 0x01)}, true},
        {"Esc Esc", "\x1b\x1b", {K(0x1B, 0x01), K(0x1B, 0x01)}, true},
        {"Esc then space", "\x1b ", {K(0x1B, 0x01), K(' ', 0x39)}},
        {"Esc then Enter is Alt+Enter", "\x1b\r", {X(0x1C)}},
        {"Alt+a",
         "\x1b"
         "a",
         {X(0x1E)}},
        {"Alt+Shift+A",
         "\x1b"
         "A",
         {X(0x1E)}},
        {"Alt+1",
         "\x1b"
         "1",
         {X(0x78)}},
        {"Alt+0",
         "\x1b"
         "0",
         {X(0x81)}},
        {"Alt+minus", "\x1b-", {X(0x82)}},
        {"Alt+equals", "\x1b=", {X(0x83)}},
        {"Alt+Backspace", "\x1b\x7f", {X(0x0E)}},
        {"Alt+Tab", "\x1b\t", {X(0xA5)}},
        {"Alt+[ alone", "\x1b[", {X(0x1A)}, true},
        {"Alt+O alone", "\x1bO", {X(0x18)}, true},
        // Cursor keys, CSI and SS3 (application cursor mode) forms.
        {"Up", "\x1b[A", {X(0x48)}},
        {"Down", "\x1b[B", {X(0x50)}},
        {"Right", "\x1b[C", {X(0x4D)}},
        {"Left", "\x1b[D", {X(0x4B)}},
        {"Up, SS3", "\x1bOA", {X(0x48)}},
        {"Down, SS3", "\x1bOB", {X(0x50)}},
        {"Right, SS3", "\x1bOC", {X(0x4D)}},
        {"Left, SS3", "\x1bOD", {X(0x4B)}},
        {"Home", "\x1b[H", {X(0x47)}},
        {"End", "\x1b[F", {X(0x4F)}},
        {"Home, SS3", "\x1bOH", {X(0x47)}},
        {"End, SS3", "\x1bOF", {X(0x4F)}},
        {"Home 1~", "\x1b[1~", {X(0x47)}},
        {"End 4~", "\x1b[4~", {X(0x4F)}},
        {"Home 7~", "\x1b[7~", {X(0x47)}},
        {"End 8~", "\x1b[8~", {X(0x4F)}},
        {"Ins", "\x1b[2~", {X(0x52)}},
        {"Del", "\x1b[3~", {X(0x53)}},
        {"PgUp", "\x1b[5~", {X(0x49)}},
        {"PgDn", "\x1b[6~", {X(0x51)}},
        {"Down twice", "\x1b[B\x1b[B", {X(0x50), X(0x50)}},
        // Modifier parameters.
        {"Shift+Up", "\x1b[1;2A", {X(0x48)}},
        {"Alt+Up", "\x1b[1;3A", {X(0x98)}},
        {"Ctrl+Up", "\x1b[1;5A", {X(0x8D)}},
        {"Ctrl+Down", "\x1b[1;5B", {X(0x91)}},
        {"Ctrl+Right", "\x1b[1;5C", {X(0x74)}},
        {"Ctrl+Left", "\x1b[1;5D", {X(0x73)}},
        {"Ctrl+Home", "\x1b[1;5H", {X(0x77)}},
        {"Ctrl+End", "\x1b[1;5F", {X(0x75)}},
        {"Ctrl+PgUp", "\x1b[5;5~", {X(0x84)}},
        {"Ctrl+PgDn", "\x1b[6;5~", {X(0x76)}},
        {"Ctrl+Ins", "\x1b[2;5~", {X(0x92)}},
        {"Ctrl+Del", "\x1b[3;5~", {X(0x93)}},
        {"Alt+PgDn", "\x1b[6;3~", {X(0xA1)}},
        {"Alt+Del", "\x1b[3;3~", {X(0xA3)}},
        {"Ctrl+Alt+Up: Alt wins", "\x1b[1;7A", {X(0x98)}},
        {"Ctrl+Shift+Left: Ctrl wins", "\x1b[1;6D", {X(0x73)}},
        {"Ctrl+Up, old SS3 form", "\x1bO5A", {X(0x8D)}},
        // Function keys and their Shift, Ctrl and Alt forms.
        {"F1-F4, SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X(0x3B), X(0x3C), X(0x3D), X(0x3E)}},
        {"F1-F5, vt220",
         "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
         {X(0x3B), X(0x3C), X(0x3D), X(0x3E), X(0x3F)}},
        {"F6-F10",
         "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {X(0x40), X(0x41), X(0x42), X(0x43), X(0x44)}},
        {"F11, F12", "\x1b[23~\x1b[24~", {X(0x85), X(0x86)}},
        {"F1-F5, Linux console",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {X(0x3B), X(0x3C), X(0x3D), X(0x3E), X(0x3F)}},
        {"Shift+F1", "\x1b[1;2P", {X(0x54)}},
        {"Shift+F5", "\x1b[15;2~", {X(0x58)}},
        {"Shift+F10", "\x1b[21;2~", {X(0x5D)}},
        {"Shift+F12", "\x1b[24;2~", {X(0x88)}},
        {"Shift+F1, old SS3 form", "\x1bO2P", {X(0x54)}},
        {"Shift+F3, Linux console", "\x1b[25~", {X(0x56)}},
        {"Shift+F10, Linux console", "\x1b[34~", {X(0x5D)}},
        {"Ctrl+F1", "\x1b[1;5P", {X(0x5E)}},
        {"Ctrl+F10", "\x1b[21;5~", {X(0x67)}},
        {"Ctrl+F11", "\x1b[23;5~", {X(0x89)}},
        {"Alt+F2", "\x1b[1;3Q", {X(0x69)}},
        {"Alt+F4", "\x1b[1;3S", {X(0x6B)}},
        {"Alt+F12", "\x1b[24;3~", {X(0x8C)}},
        // rxvt's own forms.
        {"rxvt Shift+Up", "\x1b[a", {X(0x48)}},
        {"rxvt Ctrl+Up", "\x1bOa", {X(0x8D)}},
        {"rxvt Ctrl+Left", "\x1bOd", {X(0x73)}},
        {"rxvt Ctrl+PgUp", "\x1b[5^", {X(0x84)}},
        {"rxvt Shift+Del", "\x1b[3$", {X(0x53)}},
        {"rxvt Ctrl+F1", "\x1b[11^", {X(0x5E)}},
        {"rxvt Shift+F11", "\x1b[23$", {X(0x87)}},
        {"rxvt Ctrl+Shift+Ins", "\x1b[2@", {X(0x92)}},
        {"Shift+Tab", "\x1b[Z", {X(0x0F)}},
        // The numeric keypad in application mode.
        {"keypad Enter", "\x1bOM", {K(0x0D, 0x1C)}},
        {"keypad 0 and 9", "\x1bOp\x1bOy", {K('0', 0x52), K('9', 0x49)}},
        {"keypad plus, minus", "\x1bOk\x1bOm", {K('+', 0x4E), K('-', 0x4A)}},
        // SGR mouse reports.
        {"left press", "\x1b[<0;10;5M", {M({0, 10, 5})}},
        {"left release", "\x1b[<0;10;5m", {M({0, 10, 5, true})}},
        {"middle press", "\x1b[<1;80;25M", {M({1, 80, 25})}},
        {"right press", "\x1b[<2;1;1M", {M({2, 1, 1})}},
        {"drag with left", "\x1b[<32;40;12M", {M({0, 40, 12, false, true})}},
        {"motion without a button", "\x1b[<35;41;12M", {M({3, 41, 12, false, true})}},
        {"wheel up", "\x1b[<64;3;4M", {M({3, 3, 4, false, false, -1})}},
        {"wheel down", "\x1b[<65;3;4M", {M({3, 3, 4, false, false, 1})}},
        {"Shift+Ctrl+left", "\x1b[<20;2;3M", {M({0, 2, 3, false, false, 0, 1, 0, 1})}},
        {"Alt+right", "\x1b[<10;2;3M", {M({2, 2, 3, false, false, 0, 0, 1, 0})}},
        {"press and release together",
         "\x1b[<0;7;9M\x1b[<0;7;9m",
         {M({0, 7, 9}), M({0, 7, 9, true})}},
        {"beyond column 223", "\x1b[<0;300;200M", {M({0, 300, 200})}},
        // Reports, never keys, of nothing the PC's mouse has.
        {"sideways wheel", "\x1b[<66;3;4M\x1b[<67;3;4M", {Foreign(3, 4), Foreign(3, 4)}},
        {"buttons 8 and up", "\x1b[<128;3;4M\x1b[<131;3;4m", {Foreign(3, 4), Foreign(3, 4)}},
        {"a wheel release", "\x1b[<64;3;4m", {Foreign(3, 4)}},
        {"report without coordinates ignored", "\x1b[<0;3M", {}},
        // Terminals without SGR coordinates.
        {"X10 press", "\x1b[M !!", {M({0, 1, 1})}},
        {"X10 release", "\x1b[M#*%", {M({0, 10, 5, true})}},
        {"X10 right press and release: the release names the button",
         "\x1b[M\"*%\x1b[M#*%",
         {M({2, 10, 5}), M({2, 10, 5, true})}},
        {"X10 motion", "\x1b[MC*%", {M({3, 10, 5, false, true})}},
        {"urxvt press", "\x1b[32;10;5M", {M({0, 10, 5})}},
        // Unknown and malformed sequences are swallowed whole.
        {"unknown number", "\x1b[99~", {}},
        {"device attributes reply", "\x1b[?1;2c", {}},
        {"bracketed paste marks", "\x1b[200~x\x1b[201~", {K('x', 0x2D)}},
        {"focus in and out", "\x1b[I\x1b[O", {}},
        {"intermediate byte", "\x1b[1 q", {}},
        {"unknown SS3", "\x1bOz", {}},
        {"unknown Linux console key", "\x1b[[Z", {}},
        {"broken off by Esc", "\x1b[12\x1b[A", {X(0x48)}},
        {"broken off by Enter", "\x1b[1;\ra", {K(0x0D, 0x1C), K('a', 0x1E)}},
        {"over-long parameters",
         "\x1b[" + std::string(200, '1') + ";" + std::string(100, '2') + "Ab",
         {K('b', 0x30)}},
        {"over-long then Enter", "\x1b[" + std::string(60, ';') + "\r", {K(0x0D, 0x1C)}},
        {"huge parameter held", "\x1b[99999999999;5A", {X(0x8D)}},
        // UTF-8 input mapped to code page 437.
        {"e acute", "\xc3\xa9", {K(0x82, 0)}},
        {"smiley", "\xe2\x98\xba", {K(0x01, 0)}},
        {"light shade", "\xe2\x96\x91", {K(0xB0, 0)}},
        {"no-break space", "\xc2\xa0", {K(0xFF, 0)}},
        {"house", "\xe2\x8c\x82", {K(0x7F, 0)}},
        {"euro sign has no code", "\xe2\x82\xac", {}},
        {"emoji has no code", "\xf0\x9f\x98\x80", {}},
        {"invalid byte",
         "\xff"
         "a",
         {K('a', 0x1E)}},
        {"stray continuation",
         "\x80"
         "a",
         {K('a', 0x1E)}},
        {"lead without continuation",
         "\xc3"
         "a",
         {K('a', 0x1E)}},
        {"overlong slash", "\xc0\xaf", {}},
        {"surrogate", "\xed\xa0\x80", {}},
        {"Esc then UTF-8", "\x1b\xc3\xa9", {K(0x1B, 0x01), K(0x82, 0)}},
        // Cut off: Flush drops what never completed.
        {"cut-off CSI", "\x1b[1;5", {}, true},
        {"cut-off mouse report", "\x1b[<0;12", {}, true},
        {"cut-off X10 report", "\x1b[M !", {}, true},
        {"cut-off Linux console key", "\x1b[[", {}, true},
        {"cut-off character", "\xe2\x98", {}, true},
        {"key then cut-off CSI", "a\x1b[", {K('a', 0x1E), X(0x1A)}, true},
        {"cut-off over-long", "\x1b[" + std::string(80, '1'), {}, true},
    };
    return rows;
}

// Starts a fresh decoder for each call and feeds the pieces in order with no Flush between them,
// so a piece boundary means only a split read, not a pause. Feed appends to the list, which is why
// one vector can gather the events of all pieces.
std::vector<InputEvent> Decode(const std::vector<std::string>& pieces, bool flush = true) {
    Decoder d;
    std::vector<InputEvent> out;
    for (const std::string& piece : pieces)
        d.Feed(piece, out);
    // Ends the input as a pause would: a waiting Esc comes out as a key, and an unfinished
    // sequence is dropped.
    if (flush)
        d.Flush(out);
    return out;
}

TEST(Decoder, DecodesEachRowOfTheTable) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(Escaped(row.bytes));
        Decoder d;
        std::vector<InputEvent> out;
        d.Feed(row.bytes, out);
        // Checked before the Flush and in both directions: a complete row must leave nothing
        // waiting, and a row marked needsFlush must still be waiting.
        EXPECT_EQ(d.HasPartial(), row.needsFlush);
        d.Flush(out);
        EXPECT_EQ(Describe(out), Describe(row.events));
        // Whether the prefix was delivered or dropped, Flush leaves nothing waiting.
        EXPECT_FALSE(d.HasPartial());
    }
}

// Reads from a terminal can end in the middle of a sequence or of a UTF-8 character, so the
// decoder's state must carry over between calls to Feed.
TEST(Decoder, GivesTheSameEventsWhenSplitAtEveryPosition) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Both ends are included, so an empty piece is fed too and must change nothing. A
        // three-byte row such as "\x1b[A" is tried with four splits.
        for (size_t at = 0; at <= row.bytes.size(); ++at) {
            SCOPED_TRACE("split at " + std::to_string(at));
            std::vector<InputEvent> out = Decode({row.bytes.substr(0, at), row.bytes.substr(at)});
            // ASSERT ends the whole test at the first bad split, so one broken row does not repeat
            // its failure for each position.
            ASSERT_EQ(Describe(out), Describe(row.events));
        }
    }
}

TEST(Decoder, GivesTheSameEventsFedOneByteAtATime) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> bytes;
        // Makes one-byte strings from a count and a character, which keeps a null byte that a C
        // string would lose.
        for (char c : row.bytes)
            bytes.emplace_back(1, c);
        EXPECT_EQ(Describe(Decode(bytes)), Describe(row.events));
    }
}

// One decoder takes the rows back to back, so anything a row leaves behind shows up in the next.
// Row order matters for the X10 release: it expects button 0, and the last press before it in the
// table is the X10 press of button 0.
TEST(Decoder, DecodesAllCompleteRowsRunTogether) {
    std::string all;
    std::vector<InputEvent> expected;
    for (const Row& row : Rows()) {
        // These rows end in a prefix that the next row's bytes would continue: a lone Esc followed
        // by a letter would turn into an Alt key.
        if (row.needsFlush)
            continue;
        all += row.bytes;
        expected.insert(expected.end(), row.events.begin(), row.events.end());
    }
    Decoder d;
    std::vector<InputEvent> out;
    d.Feed(all, out);
    EXPECT_FALSE(d.HasPartial());
    EXPECT_EQ(Describe(out), Describe(expected));
}

// Esc alone cannot be told from the start of Alt+key or of a longer sequence. The decoder has no
// clock in these calls; the caller's Flush is what says that the wait is over.
TEST(Decoder, LoneEscWaitsForFlushAndTheNextByteDecidesAlt) {
    Decoder d;
    std::vector<InputEvent> out;
    d.Feed("\x1b", out);
    // Nothing may come out yet: an Esc delivered here could not be taken back when x arrives.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.HasPartial());
    d.Feed("x", out);
    EXPECT_EQ(Describe(out), Describe({X(0x2D)})) << "Esc + x within the wait is Alt+X";
    EXPECT_FALSE(d.HasPartial());

    // Feed and Flush append, so the first half's event must go before the same decoder is used
    // again.
    out.clear();
    d.Feed("\x1b", out);
    d.Flush(out);
    d.Feed("x", out);
    EXPECT_EQ(Describe(out), Describe({K(0x1B, 0x01), K('x', 0x2D)}))
        << "after the wait Esc and x are two keys";
}

// Each prefix stops the decoder at a different point: in key parameters, in an SGR mouse report,
// in a UTF-8 character, after Esc O, and in an X10 report.
TEST(Decoder, WorksOnAfterACutOffSequenceIsFlushed) {
    const char* cutOffs[] = {"\x1b[1;", "\x1b[<0;5;", "\xe2", "\x1bO", "\x1b[M!"};
    for (const char* cutOff : cutOffs) {
        SCOPED_TRACE(Escaped(cutOff));
        Decoder d;
        std::vector<InputEvent> out;
        d.Feed(cutOff, out);
        d.Flush(out);
        // Drops what the Flush itself gave, such as Alt+O for "\x1bO"; only what follows is of
        // interest here.
        out.clear();
        // Begins with Esc, so it cannot pass for the rest of the cut-off sequence. The plain a
        // after it shows that the decoder is back to ordinary input.
        d.Feed("\x1b[Ba", out);
        EXPECT_EQ(Describe(out), Describe({X(0x50), K('a', 0x1E)}));
    }
}

// A control sequence cut off by a pause longer than the wait (a mouse report
// or an answer split by a slow link): its rest, when it comes later starting
// with parameter bytes, makes it whole again; anything else that comes is
// decoded as usual, the cut-off part dropped.
TEST(Decoder, TheRestOfACutOffSequenceMakesItWhole) {
    struct Case {
        const char* name;
        // How many position reports are asked for before the cut-off part is fed.
        int owed;
        std::string cutOff, rest;
        std::vector<InputEvent> events; // from the Flush and the rest
    };
    // In the first case "\x1b[<0;12" is flushed with no event, then ";10M" completes it as a left
    // press at column 12, row 10, and a is an ordinary key. A final byte alone is ambiguous: R
    // completes the sequence while an answer is owed, but A with nothing owed is a typed letter.
    // Where the Flush has already delivered Esc or Alt+[ as a key, there is nothing left to
    // complete.
    const Case cases[] = {
        {"a mouse report", 0, "\x1b[<0;12", ";10Ma", {M({0, 12, 10}), K('a', 0x1E)}},
        {"Ctrl+Up", 0, "\x1b[1;", "5Ab", {X(0x8D), K('b', 0x30)}},
        {"an answer", 1, "\x1b[12;", "40Rc", {At(12, 40), K('c', 0x2E)}},
        {"an answer cut before its final byte", 1, "\x1b[12;40", "R", {At(12, 40)}},
        {"only the final byte later: a key, as the pause leaves it unknown",
         0,
         "\x1b[1;5",
         "A",
         {K('A', 0x1E)}},
        {"a cursor key follows at once", 0, "\x1b[<0;1", "\x1b[B", {X(0x50)}},
        {"a key typed after the pause", 0, "\x1b[1;5", "ab", {K('a', 0x1E), K('b', 0x30)}},
        {"Enter follows", 0, "\x1b[2", "\r", {K(0x0D, 0x1C)}},
        {"Alt+[ stays a key", 0, "\x1b[", "A", {K(0, 0x1A), K('A', 0x1E)}},
        {"Esc stays a key", 0, "\x1b", "x", {K(0x1B, 0x01), K('x', 0x2D)}},
        {"a cut-off character", 0, "\xe2\x98", "y", {K('y', 0x15)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoder d;
        for (int i = 0; i < c.owed; ++i)
            d.ExpectReport();
        std::vector<InputEvent> out;
        d.Feed(c.cutOff, out);
        d.Flush(out);
        // False even in the cases where the rest is still joined on later, so HasPartial does not
        // tell whether a dropped part can be made whole.
        EXPECT_FALSE(d.HasPartial());
        d.Feed(c.rest, out);
        EXPECT_EQ(Describe(out), Describe(c.events));
        // The cases that owe an answer all end with it arriving, so the count must be back at
        // zero.
        EXPECT_EQ(d.ReportsOwed(), 0);
    }
}

// Arbitrary bytes (fixed seeds): however the input is cut into reads, the
// decoder sees the same events.
TEST(Decoder, RandomInputDecodesTheSameHoweverItIsSplit) {
    // Weighted toward bytes that open or continue sequences, with Esc, [ and ; repeated, so that
    // random input gets deep into the parser instead of being mostly plain keys.
    const std::string alphabet = "\x1b\x1b\x1b[[O<;;0123456789~MmABPZa\r\x7f\xc3\xa9\xe2\x98";
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The standard fixes this generator's output for a given seed, and the code below takes
        // remainders instead of using a library distribution, whose results may differ between
        // implementations. A failing seed can therefore be repeated elsewhere.
        std::mt19937 random(seed);
        std::string input;
        for (int i = 0; i < 400; ++i) {
            // About one byte in four is drawn from all 256 values, null and invalid UTF-8
            // included.
            if (random() % 4 == 0)
                input += static_cast<char>(random() % 256);
            else
                input += alphabet[random() % alphabet.size()];
        }
        // There is no list of expected events for random input; the result of a single read serves
        // as the reference for the split one.
        std::string whole = Describe(Decode({input}));
        std::vector<std::string> pieces;
        for (size_t at = 0; at < input.size();) {
            // From 1 to 9 bytes, never 0, so the loop always moves on. The last piece may be
            // shorter, as substr stops at the end of the input.
            size_t length = 1 + random() % 9;
            pieces.push_back(input.substr(at, length));
            at += length;
        }
        EXPECT_EQ(Describe(Decode(pieces)), whole);
    }
}

// Cursor position reports the terminal PC asked for are answers, whatever
// input comes around them; a reply nobody asked for is never a key, except
// the one form that is also a key (F3 with a modifier, where the terminal
// sends that form).
TEST(Decoder, CursorReportsAreAnswersOrDroppedButNeverKeys) {
    struct Case {
        const char* name;
        int owed;
        std::string bytes;
        std::vector<InputEvent> events;
        // What ReportsOwed gives at the end: an answer lowers the count, while keys, mouse reports
        // and malformed replies leave it as it was.
        int owedAfter;
    };
    // The same bytes are read by what is owed: "\x1b[1;2R" is the position row 1, column 2 when a
    // report is expected, and Shift+F3 when none is. As a key the first number must be 1 and the
    // second a modifier, so 1;1 gives nothing. An answer needs two plain numbers: 24 alone or
    // ?24;1 neither counts as one nor uses up the question.
    const Case cases[] = {
        {"an answer", 1, "\x1b[30;1R", {At(30, 1)}, 0},
        {"keys around an answer", 1, "a\x1b[12;40Rb", {K('a', 0x1E), At(12, 40), K('b', 0x30)}, 0},
        {"row 1 owed is an answer", 1, "\x1b[1;2R", {At(1, 2)}, 0},
        {"two answers owed", 2, "\x1b[5;1R\x1b[6;1R", {At(5, 1), At(6, 1)}, 0},
        {"a second report beyond the one owed", 1, "\x1b[5;1R\x1b[6;1R", {At(5, 1)}, 0},
        {"a report nobody asked for", 0, "\x1b[30;1Rx", {K('x', 0x2D)}, 0},
        {"Shift+F3 with nothing owed", 0, "\x1b[1;2R", {X(0x56)}, 0},
        {"Ctrl+F3 with nothing owed", 0, "\x1b[1;5R", {X(0x60)}, 0},
        {"row 1, column 1 with nothing owed: no F3 has that form", 0, "\x1b[1;1R", {}, 0},
        {"CSI R is no F3", 0, "\x1b[R", {}, 0},
        {"CSI 24 R is no F3", 0, "\x1b[24R", {}, 0},
        {"CSI 24 R is no answer either", 1, "\x1b[24R", {}, 1},
        {"a private report is no answer", 1, "\x1b[?24;1R", {}, 1},
        {"a reply ending in r is no key", 0, "\x1b[24;1rx", {K('x', 0x2D)}, 0},
        {"a mouse report is no answer", 1, "\x1b[<0;3;4M", {M({0, 3, 4})}, 1},
        {"Down is no answer", 1, "\x1b[B", {X(0x50)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t at = 0; at <= c.bytes.size(); ++at) {
            SCOPED_TRACE("split at " + std::to_string(at));
            // A new decoder for each split, since the owed count is used up by the answer.
            Decoder d;
            for (int i = 0; i < c.owed; ++i)
                d.ExpectReport();
            std::vector<InputEvent> out;
            d.Feed(c.bytes.substr(0, at), out);
            d.Feed(c.bytes.substr(at), out);
            d.Flush(out);
            ASSERT_EQ(Describe(out), Describe(c.events));
            EXPECT_EQ(d.ReportsOwed(), c.owedAfter);
        }
    }
}

// A mark is a question whose answer is known: replies before it while it is
// owed are the terminal's (a second answer, a command's own question), and
// dropped; its answer is taken as the mark's.
TEST(Decoder, RepliesBeforeAMarksAnswerAreDropped) {
    struct Case {
        const char* name;
        // Questions are answered in the order asked, so this one must be registered ahead of the
        // marks.
        bool positionFirst;              // a cursor position report is owed first
        std::vector<CursorReport> marks; // then these marks
        std::string bytes;
        std::vector<InputEvent> events;
        int owedAfter;
    };
    // Builds the event expected when a mark is answered: a position report with the flag that
    // Describe prints as "mark".
    auto Mark = [](uint16_t row, uint16_t column) {
        InputEvent e = At(row, column);
        e.report.mark = true;
        return e;
    };
    const std::vector<CursorReport> one = {{2, 1}};
    // In the last case the first 1;5 answers the position question. The second 1;5 does not match
    // the owed mark and is dropped, though with nothing owed it would be Ctrl+F3. Then 2;1 matches
    // the mark, and the repeated 2;1 is dropped because nothing is owed any more. When a later
    // mark is matched, the earlier ones are given up with it and the count falls to 0.
    const Case cases[] = {
        {"the mark's answer", false, one, "\x1b[2;1R", {Mark(2, 1)}, 0},
        {"a second answer first", false, one, "\x1b[1;5R\x1b[2;1R", {Mark(2, 1)}, 0},
        {"a garbled answer is no mark", false, one, "\x1b[2;2Rx", {K('x', 0x2D)}, 1},
        {"a later mark's answer: the one before was lost",
         false,
         {{2, 1}, {1, 1}},
         "\x1b[1;1R",
         {Mark(1, 1)},
         0},
        {"the position, a second answer, the mark, a second mark",
         true,
         one,
         "\x1b[1;5R\x1b[1;5R\x1b[2;1R\x1b[2;1R",
         {At(1, 5), Mark(2, 1)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoder d;
        if (c.positionFirst)
            d.ExpectReport();
        for (CursorReport mark : c.marks)
            d.ExpectMark(mark);
        std::vector<InputEvent> out;
        d.Feed(c.bytes, out);
        EXPECT_EQ(Describe(out), Describe(c.events));
        // Marks count as owed reports too: after the garbled 2;2 the mark at 2;1 is still waited
        // for, so 1 remains.
        EXPECT_EQ(d.ReportsOwed(), c.owedAfter);
    }
}

// A terminal whose F3 with modifiers takes another form (rxvt's CSI 25 ~,
// say): CSI 1 ; 2 R from it is a reply, no key.
TEST(Decoder, ModifiedF3AsCsiRIsAKeyOnlyWhereTheTerminalSendsThatForm) {
    Decoder d;
    // The form is accepted unless turned off: the cursor report test gets Shift+F3 from the same
    // bytes without this call.
    d.SetModifiedF3Form(false);
    std::vector<InputEvent> out;
    d.Feed("\x1b[1;2R\x1b[25~", out);
    // Both sequences could mean Shift+F3, so exactly one event shows that the CSI R form was
    // dropped.
    EXPECT_EQ(Describe(out), Describe({X(0x56)}));
}

// A prefix that waits is handed back as it came, and the decoder starts afresh.
TEST(Decoder, TakePendingHandsBackWhatWaits) {
    Decoder d;
    std::vector<InputEvent> out;
    // The a is complete and goes to the list at once; only the bytes from Esc on are held back.
    d.Feed("a\x1b[<0;1", out);
    EXPECT_EQ(Escaped(d.TakePending()), Escaped("\x1b[<0;1"));
    EXPECT_FALSE(d.HasPartial());
    d.Feed("\x1b[Bb", out);
    // The first key is still in the list from before TakePending. Had the pending bytes stayed in
    // the decoder, they could have affected how the Down key was read.
    EXPECT_EQ(Describe(out), Describe({K('a', 0x1E), X(0x50), K('b', 0x30)}));
}

} // namespace
