// The renderer: the bytes it sends, checked by feeding them to libvterm as
// the terminal and comparing what that shows with the page, cell by cell.
#include "platform/terminal/render/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/emulated/cp437.h"

namespace {

using platform::emulated::kCp437;
using platform::terminal::Cell;
using platform::terminal::ColourDepth;
using platform::terminal::CursorPlace;
using platform::terminal::kColumns;
using platform::terminal::kRows;
using platform::terminal::Look;
using platform::terminal::Page;
using platform::terminal::Position;
using platform::terminal::Renderer;

// Cells are numbered from 0, row by row, while positions count rows and columns from 1: cell i is
// row 1 + i / kColumns, column 1 + i % kColumns. Row 23 column 5 is cell 22 * 80 + 4 = 1764.
constexpr int kCells = kColumns * kRows;
using Touched = std::array<bool, kCells>;

// A Touched marks the cells the program has stored. All() lets a frame send whatever differs on
// the whole page; All(false) is the start for tests that mark single cells after a command.
Touched All(bool value = true) {
    Touched t;
    t.fill(value);
    return t;
}

// The attribute's low four bits are the foreground, bits 4 to 6 the background and bit 7 blink.
// With the default 07h the whole page satisfies Plain(), so tests that need PC colours have to
// change at least one cell.
Page Blank(uint8_t attribute = 0x07) {
    Page p;
    p.fill({' ', attribute});
    return p;
}

// Takes the 1-based positions of the tests and does no range check: row 25 column 80 is index 24 *
// 80 + 79 = 1999, the last cell, and row 0 would lie before the array.
Cell& At(Page& page, int row, int column) {
    return page[(row - 1) * kColumns + column - 1];
}
const Cell& At(const Page& page, int row, int column) {
    return page[(row - 1) * kColumns + column - 1];
}

// Each byte of the text is stored as a character code, not decoded. The index is flat, so text
// that runs past the last column goes on in the next row; callers keep it within the row.
void Put(Page& page, int row, int column, std::string_view text, uint8_t attribute) {
    for (char c : text)
        At(page, row, column++) = {static_cast<uint8_t>(c), attribute};
}

// What a terminal cell shows, in terms both sides can state: colours as
// indexes 0-15, 0x1000000 + RGB, or -1 for the terminal's default.
struct Seen {
    char32_t glyph = U' ';
    // The three kinds of colour cannot be mistaken for each other: true-colour black is 0x1000000,
    // palette black is 0 and the default is -1.
    int foreground = -1, background = -1;
    bool bold = false, underline = false, blink = false, reverse = false;
    // Compares every field, so both sides must have gone through Canonical() or two blanks that
    // look alike would count as different.
    bool operator==(const Seen&) const = default;

    // A blank's foreground (and bold) shows only when underlined or reversed.
    Seen Canonical() const {
        Seen s = *this;
        if (s.glyph == U' ' && !s.underline && !s.reverse) {
            // No real colour has the value -2, so blanks drawn in different foregrounds become
            // equal. Background and blink stay as they are, because they are compared for a blank
            // too.
            s.foreground = -2;
            s.bold = false;
        }
        return s;
    }
};

// Colours are printed in decimal as they are stored, so true-colour black reads 16777216 in a
// failure message. The buffer holds the longest case, with all four flags set.
std::string Describe(const Seen& s) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "U+%04X fg %d bg %d%s%s%s%s",
                  static_cast<unsigned>(s.glyph), s.foreground, s.background, s.bold ? " bold" : "",
                  s.underline ? " underline" : "", s.blink ? " blink" : "",
                  s.reverse ? " reverse" : "");
    return buffer;
}

// The PC's colours as ANSI numbers and as the VGA shows them, written out
// here as the terminal should show them.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Indexed by the PC's colour number, not the ANSI one. Entry 6 is brown, AA5500h, with half the
// green that the pattern of the other dark colours would give.
constexpr int kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Whether every cell of the page is light grey on black: such a page shows
// in the terminal's default colours.
bool Plain(const Page& page) {
    // Only attributes count, not characters. A single blank in another attribute makes the page
    // not plain, and that changes how every other cell is expected to look.
    return std::all_of(page.begin(), page.end(), [](const Cell& c) { return c.attribute == 0x07; });
}

// How the page's cell should look on the terminal; `plain` for a page of
// Plain().
Seen Expected(Cell cell, const Look& look, bool pointer, bool plain = false) {
    // The cases are tried in order: a plain page first, whatever the look, then monochrome, then
    // the colour depths. A plain cell keeps the -1 defaults of Seen, so its colours must be the
    // terminal's own.
    Seen s;
    uint8_t a = cell.attribute;
    s.glyph = kCp437[cell.character];
    if (plain) {
        if (cell.character == 0 || cell.character == 0xFF)
            s.glyph = U' ';
        // The terminal's default colours have no number that could be inverted, so the pointer on
        // a plain page is expected as the reverse attribute.
        s.reverse = pointer;
        return s.Canonical();
    }
    if (look.monochromeText) {
        // Here the two colour fields select attributes instead of colours. 70h (0 on 7) is
        // reverse, 00h shows nothing, 01h (1 on 0) is underlined, and 71h is normal, because its
        // background is not 0.
        int foreground = a & 7, background = (a >> 4) & 7;
        if (foreground == 0 && background != 7) {
            s.glyph = U' '; // 00h and the like show nothing
        } else if (foreground == 0) {
            s.reverse = true;
        } else {
            s.underline = foreground == 1 && background == 0;
            // Reached only for a foreground other than 0, so the bright bit has no effect in 08h,
            // which shows nothing, or in 78h, which is plain reverse.
            s.bold = (a & 8) != 0;
        }
        // A cell that shows nothing does not blink either: 80h stays a still blank, while 87h and
        // F0h blink.
        s.blink = (a & 0x80) != 0 && !(foreground == 0 && background != 7);
        if (pointer) {
            // The pointer flips the attribute instead of setting it, so that it stands out on a
            // reversed cell as well: on 70h the cell under it becomes normal.
            s.reverse = !s.reverse;
            s.blink = false;
        }
        return s.Canonical();
    }
    // Masking with 77h drops blink and the bright bit, then the exclusive-or inverts both colours:
    // 07h becomes 70h, and 1Fh becomes 17h and then 60h. It happens before the colours are split,
    // so each depth shows the same inversion.
    if (pointer)
        a = (a & 0x77) ^ 0x77;
    // The background has three bits because bit 7 means blink; no bright background is ever
    // expected.
    int foreground = a & 15, background = (a >> 4) & 7;
    s.blink = (a & 0x80) != 0;
    switch (look.depth) {
    case ColourDepth::Colours8:
        // The PC and ANSI numbers have red and blue exchanged: PC red 4 is ANSI 1. With eight
        // colours the bright bit can show only as bold, so 0Ch is colour 1 in bold.
        s.foreground = kAnsiOfPc[foreground & 7];
        s.bold = (foreground & 8) != 0;
        s.background = kAnsiOfPc[background];
        break;
    case ColourDepth::Colours16:
        // The bright bit moves the number into the palette's upper half and bold stays off: 0Ch
        // gives 1 + 8 = 9.
        s.foreground = kAnsiOfPc[foreground & 7] + (foreground & 8);
        s.background = kAnsiOfPc[background];
        break;
    case ColourDepth::TrueColour:
        // Indexed by the PC's number directly, since the RGB table is in that order. The added
        // 0x1000000 matches what Terminal::Colour() returns for an RGB cell.
        s.foreground = 0x1000000 + kVga[foreground];
        s.background = 0x1000000 + kVga[background];
        break;
    }
    return s.Canonical();
}

// libvterm as the terminal.
class Terminal {
public:
    // The size can be larger than the page, which lets a test see whether drawing disturbs rows
    // below it. It should not be smaller, as the comparisons read every cell of the page.
    explicit Terminal(int rows = kRows, int columns = kColumns) : rows_(rows), columns_(columns) {
        vt_ = vterm_new(rows, columns);
        // Glyphs beyond ASCII arrive as several bytes each; without UTF-8 mode libvterm would not
        // join them into one cell.
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        // The lambda captures nothing, so that it converts to the C function pointer libvterm
        // wants; the Terminal object comes back through the user pointer.
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            if (prop == VTERM_PROP_CURSORVISIBLE)
                static_cast<Terminal*>(user)->cursorVisible_ = value->boolean;
            return 1;
        };
        // libvterm keeps this pointer and does not copy the table, so the callbacks are a member
        // that lives as long as the terminal does.
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        // The screen must be reset before the first bytes are written; the 1 asks for a hard
        // reset.
        vterm_screen_reset(screen_, 1);
    }
    // Frees the screen and state layers along with the terminal, so screen_ needs no release of
    // its own.
    ~Terminal() { vterm_free(vt_); }
    // A copy would free vt_ twice, and the registered user pointer would still name the first
    // object.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Bytes are interpreted as they come, so the order of calls matters: every frame a renderer
    // returns has to be written here before the next, or the renderer's idea of the screen and
    // this one part ways.
    void Write(const std::string& bytes) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        written_ += bytes.size();
    }

    // 1-based, as the page counts; `canonical`: a blank's foreground as any.
    Seen At(int row, int column, bool canonical = true) const {
        VTermScreenCell cell;
        // libvterm counts rows and columns from 0, hence the two subtractions.
        vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
        Seen s;
        // A cell that was erased or never written has 0 as its first character and is read as a
        // space, so an erased blank equals a printed one. Only the first code point is used, as
        // each page cell holds one glyph.
        s.glyph = cell.chars[0] ? cell.chars[0] : U' ';
        s.foreground = Colour(cell.fg, true);
        s.background = Colour(cell.bg, false);
        s.bold = cell.attrs.bold;
        s.underline = cell.attrs.underline != 0;
        s.blink = cell.attrs.blink;
        s.reverse = cell.attrs.reverse;
        return canonical ? s.Canonical() : s;
    }

    char32_t Glyph(int row, int column) const { return At(row, column).glyph; }
    bool CursorVisible() const { return cursorVisible_; }
    // The position is kept in libvterm's state layer, not in the screen; it is turned into the
    // 1-based form that CursorPlace uses.
    Position Cursor() const {
        VTermPos p;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return {p.row + 1, p.col + 1};
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // The page area as text, for failure messages.
    std::string Picture() const {
        std::string s;
        // Draws the page's rows, not the terminal's, so extra rows of a taller terminal are left
        // out.
        for (int r = 1; r <= kRows; ++r) {
            char number[8];
            std::snprintf(number, sizeof number, "%2d|", r);
            s += number;
            for (int c = 1; c <= kColumns; ++c)
                s += platform::emulated::Utf8(Glyph(r, c));
            s += "|\n";
        }
        return s;
    }

private:
    static int Colour(const VTermColor& colour, bool foreground) {
        // The default test has to come first: libvterm marks a default colour with a flag beside
        // an ordinary colour value, which would otherwise be returned as an index or RGB.
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
            return -1;
        if (VTERM_COLOR_IS_INDEXED(&colour))
            return colour.indexed.idx;
        // AAh, 55h, 00h gives 1AA5500h, the same form in which Expected() states brown.
        return 0x1000000 + (colour.rgb.red << 16) + (colour.rgb.green << 8) + colour.rgb.blue;
    }

    int rows_, columns_;
    VTerm* vt_;
    VTermScreen* screen_;
    // Zeroed, so the callbacks that are not set are null and libvterm passes over them.
    VTermScreenCallbacks callbacks_{};
    // Starts as shown, the usual state of a terminal, so a test that expects a hidden cursor
    // proves that the renderer really sent the sequence for it.
    bool cursorVisible_ = true;
    size_t written_ = 0;
};

// The cells where the terminal does not show the page (at most a few).
std::string Mismatches(const Terminal& t, const Page& page, const Look& look,
                       std::optional<Position> pointer) {
    std::string s;
    int count = 0;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            bool isPointer = pointer && pointer->row == r && pointer->column == c;
            // Whether a page is plain depends on all its cells, so the whole page is passed, not
            // just the one being compared.
            Seen want = Expected(At(page, r, c), look, isPointer, Plain(page));
            Seen got = t.At(r, c);
            // The count goes up only for cells that differ, because the comparison comes first;
            // the first six are described. The result is empty exactly when every cell matches,
            // which is what callers test.
            if (want != got && count++ < 6)
                s += "row " + std::to_string(r) + " column " + std::to_string(c) + ": want " +
                     Describe(want) + ", got " + Describe(got) + "\n";
        }
    }
    if (!s.empty())
        s += t.Picture();
    return s;
}

// Every byte sent is part of a control sequence we mean to send, a cursor
// move (CR, LF, BS) or a printable character: no byte of a page reaches the
// terminal as a control code, and nothing asks the terminal anything.
std::string Unexpected(const std::string& bytes) {
    // The final bytes that are allowed. Status and attribute queries end in n or c, which are not
    // here, so a sequence that would make the terminal reply is reported.
    const std::string finals = "HmrABCDGLMP@Xhl";
    // No step in the loop header: a control sequence is skipped as a whole, any other byte singly.
    for (size_t i = 0; i < bytes.size();) {
        // Plain char may be signed, and then bytes from 80h up would be negative and count as
        // control bytes below.
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[')
                return "ESC without [ at " + std::to_string(i);
            size_t j = i + 2;
            if (j < bytes.size() && bytes[j] == '?')
                ++j;
            // Digits and semicolons are the only parameter bytes accepted; anything else is taken
            // for the final byte and looked up in the list.
            while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';'))
                ++j;
            if (j >= bytes.size() || finals.find(bytes[j]) == std::string::npos)
                return "unexpected control sequence at " + std::to_string(i);
            std::string sequence = bytes.substr(i, j + 1 - i);
            // h and l are on the list for the sake of the cursor alone: of all mode changes only
            // showing and hiding it may pass.
            if ((bytes[j] == 'h' || bytes[j] == 'l') && sequence != "\x1b[?25h" &&
                sequence != "\x1b[?25l")
                return "mode change " + sequence.substr(1);
            i = j + 1;
        } else if (b == '\r' || b == '\n' || b == '\b') {
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            return "control byte " + std::to_string(b) + " at " + std::to_string(i);
        } else if (b >= 0x80) {
            // A C1 control would be U+0080-U+009F: C2 80 ... C2 9F.
            if (b == 0xC2 && i + 1 < bytes.size() &&
                static_cast<unsigned char>(bytes[i + 1]) < 0xA0)
                return "C1 control at " + std::to_string(i);
            // Lead and continuation bytes of a glyph pass one at a time. C2 A2, the cent sign, is
            // accepted because A2h is not below A0h.
            ++i;
        } else {
            ++i;
        }
    }
    // An empty string means nothing was found, so tests compare with "" and a failure prints the
    // reason.
    return {};
}

// The control sequences and control bytes among `bytes`, in order.
std::vector<std::string> Controls(const std::string& bytes) {
    std::vector<std::string> controls;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b') {
            // Starts behind the bracket, because [ itself lies in the range 40h to 7Eh and would
            // end the search at once.
            size_t j = i + 2;
            while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E))
                ++j;
            // Takes the sequence up to and including its final byte; substr stops at the end of
            // the data if that byte never comes.
            controls.push_back(bytes.substr(i, j + 1 - i));
            // Left on the final byte, since the loop's own step moves past it.
            i = j;
        } else if (bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\b') {
            controls.emplace_back(1, bytes[i]);
        }
    }
    return controls;
}

const Look kColours16{ColourDepth::Colours16, false};
// Tests that run over these cover the three depths and monochrome. Expected() does not use the
// depth when monochromeText is set.
const Look kLooks[] = {
    {ColourDepth::Colours16, false},
    {ColourDepth::Colours8, false},
    {ColourDepth::TrueColour, false},
    {ColourDepth::Colours16, true},
};

std::string Name(const Look& look) {
    // Tested before the depth, because the monochrome look also carries a depth of 16 colours and
    // would be given that name.
    if (look.monochromeText)
        return "monochrome";
    switch (look.depth) {
    case ColourDepth::Colours8:
        return "8 colours";
    case ColourDepth::Colours16:
        return "16 colours";
    case ColourDepth::TrueColour:
        break;
    }
    return "true colour";
}

// ---------------------------------------------------------------------------
// Glyphs

TEST(RendererGlyphs, EveryCodeShowsAsItsCodePage437Glyph) {
    // These pairs are written out by hand, so a mistake in kCp437 that the renderer shares still
    // shows. The loop over the whole page further down compares with the table itself and could
    // not find it.
    struct Anchor {
        uint8_t code;
        char32_t glyph;
    };
    const Anchor anchors[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'},
        {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x20, U' '},
        {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
        {0x9B, U'\u00A2'}, {0xB0, U'\u2591'}, {0xBA, U'\u2551'}, {0xC9, U'\u2554'},
        {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE0, U'\u03B1'}, {0xFE, U'\u25A0'},
        {0xFF, U' '},
    };
    Page page;
    // Each code appears at least seven times, as 2000 cells are 7 rounds of 256 and 208 more. All
    // attributes are 07h, so this is a plain page.
    for (int i = 0; i < kCells; ++i)
        page[i] = {static_cast<uint8_t>(i % 256), 0x07};
    Renderer renderer(kColours16);
    Terminal terminal;
    std::string bytes = renderer.Frame(page, All(), std::nullopt, std::nullopt);
    terminal.Write(bytes);
    EXPECT_EQ(Unexpected(bytes), "");
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(a.code);
        // In the first round the cell number equals the code: 80h is cell 128, row 2 column 49.
        EXPECT_EQ(terminal.Glyph(1 + a.code / kColumns, 1 + a.code % kColumns), a.glyph);
    }
    for (int i = 0; i < kCells; ++i) {
        char32_t want = kCp437[i % 256];
        // ASSERT stops at the first wrong cell; otherwise one shifted row could bring hundreds of
        // messages.
        ASSERT_EQ(terminal.Glyph(1 + i / kColumns, 1 + i % kColumns), want) << "cell " << i;
    }
}

TEST(RendererGlyphs, NoCharacterCodeReachesTheTerminalAsAControlCode) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(Name(look));
        Page page;
        // Multiplying by 7, an odd number, runs through all 256 attributes before repeating, so
        // every code and every attribute occurs at least once on the page.
        for (int i = 0; i < kCells; ++i)
            page[i] = {static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i * 7 % 256)};
        Renderer renderer(look);
        std::string bytes =
            renderer.Frame(page, All(), Position{3, 3}, CursorPlace{{25, 80}, true});
        EXPECT_EQ(Unexpected(bytes), "");
        // The screen must never be cleared as a whole, not even by a renderer's first frame, which
        // this is.
        EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Colours

using platform::terminal::LookOf;
using platform::terminal::Pen;
using platform::terminal::Sgr;

// Without `from` the terminal's pen is unknown and the sequence has to set everything; with it,
// only the step from one attribute to the other is returned.
std::string SgrFor(uint8_t attribute, const Look& look, std::optional<uint8_t> from = {}) {
    std::optional<Pen> pen;
    if (from)
        pen = LookOf('X', *from, look).pen;
    return Sgr(pen, LookOf('X', attribute, look).pen, look);
}

TEST(RendererColours, AttributesMapToTheTerminalsColours) {
    const Look c8{ColourDepth::Colours8, false}, c16{ColourDepth::Colours16, false},
        rgb{ColourDepth::TrueColour, false}, mono{ColourDepth::Colours16, true};
    struct Row {
        const char* name;
        Look look;
        uint8_t attribute;
        const char* sgr;
    };
    // The pen is unknown here, so each sequence begins with 0, the reset. 1Fh: foreground 15 is
    // bright ANSI 7, so 90 + 7 = 97; background 1 is ANSI 4, so 40 + 4 = 44.
    const Row rows[] = {
        {"light grey on black", c16, 0x07, "\x1b[0;37;40m"},
        {"white on blue", c16, 0x1F, "\x1b[0;97;44m"},
        {"light red on black", c16, 0x0C, "\x1b[0;91;40m"},
        {"light blue on black", c16, 0x09, "\x1b[0;94;40m"},
        {"yellow on red", c16, 0x4E, "\x1b[0;93;41m"},
        {"cyan on brown", c16, 0x63, "\x1b[0;36;43m"},
        {"magenta on cyan", c16, 0x35, "\x1b[0;35;46m"},
        {"dark grey on green", c16, 0x28, "\x1b[0;90;42m"},
        {"blinking white on blue", c16, 0x9F, "\x1b[0;5;97;44m"},
        {"8 colours: white is bold", c8, 0x1F, "\x1b[0;1;37;44m"},
        {"8 colours: dark grey is bold black", c8, 0x08, "\x1b[0;1;30;40m"},
        {"8 colours: light grey", c8, 0x07, "\x1b[0;37;40m"},
        {"true colour: white on blue", rgb, 0x1F, "\x1b[0;38;2;255;255;255;48;2;0;0;170m"},
        {"true colour: brown", rgb, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
        {"true colour: light red", rgb, 0x0C, "\x1b[0;38;2;255;85;85;48;2;0;0;0m"},
        {"monochrome normal", mono, 0x07, "\x1b[0m"},
        {"monochrome bright", mono, 0x0F, "\x1b[0;1m"},
        {"monochrome underline", mono, 0x01, "\x1b[0;4m"},
        {"monochrome bright underline", mono, 0x09, "\x1b[0;1;4m"},
        {"monochrome reverse", mono, 0x70, "\x1b[0;7m"},
        {"monochrome blink", mono, 0x87, "\x1b[0;5m"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SgrFor(row.attribute, row.look), row.sgr);
    }
}

TEST(RendererColours, AChangeSendsOnlyWhatDiffersOrAResetWhenThatIsShorter) {
    const Look c8{ColourDepth::Colours8, false}, c16{ColourDepth::Colours16, false},
        mono{ColourDepth::Colours16, true};
    struct Row {
        const char* name;
        Look look;
        uint8_t from, to;
        const char* sgr;
    };
    // Where a reset wins: 22 would also end bold, but ESC[0m is one byte shorter, and 0;4 is
    // shorter than 27;4. In 8 colours, going from 0Ch to 04h, a reset would lose both colours and
    // have to state them again, so 22 is expected.
    const Row rows[] = {
        {"same attribute", c16, 0x07, 0x07, ""},
        {"foreground only", c16, 0x07, 0x0C, "\x1b[91m"},
        {"background only", c16, 0x17, 0x07, "\x1b[40m"},
        {"both", c16, 0x1F, 0x07, "\x1b[37;40m"},
        {"blink off", c16, 0x87, 0x07, "\x1b[25m"},
        {"8 colours: bright to dark", c8, 0x0C, 0x04, "\x1b[22m"},
        {"8 colours: dark to bright", c8, 0x04, 0x0C, "\x1b[1m"},
        {"8 colours: bright to other dark", c8, 0x0C, 0x02, "\x1b[22;32m"},
        {"monochrome bright to normal: a reset is shorter", mono, 0x0F, 0x07, "\x1b[0m"},
        {"monochrome bright to blinking", mono, 0x0F, 0x8F, "\x1b[5m"},
        {"monochrome reverse to underline", mono, 0x70, 0x01, "\x1b[0;4m"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The target attribute goes first and the starting one last, the reverse of the table's
        // order.
        EXPECT_EQ(SgrFor(row.to, row.look, row.from), row.sgr);
    }
}

// ---------------------------------------------------------------------------
// Bytes for small changes

// A renderer and a terminal showing `before`, with everything known.
struct Shown {
    // The first frame goes straight into the terminal, so renderer and terminal start in step; it
    // has no pointer and no shown cursor. Later frames then cost just the difference from
    // `before`.
    explicit Shown(const Page& before, Look shownLook = kColours16)
        : renderer(shownLook), look(shownLook) {
        terminal.Write(renderer.Frame(before, All(), std::nullopt, std::nullopt));
    }
    // Draws one frame, writes it and checks the outcome, so a test that only compares the returned
    // bytes or their number still proves that the screen is right.
    std::string Frame(const Page& page, std::optional<Position> pointer = {},
                      std::optional<CursorPlace> cursor = {}) {
        std::string bytes = renderer.Frame(page, All(), pointer, cursor);
        terminal.Write(bytes);
        // EXPECT and not ASSERT, since an ASSERT can only return from a void function and this one
        // returns the bytes.
        EXPECT_EQ(Mismatches(terminal, page, look, pointer), "");
        EXPECT_EQ(Unexpected(bytes), "");
        // Without a cursor nothing is checked about it here; tests that care look at the terminal
        // themselves.
        if (cursor) {
            EXPECT_EQ(terminal.Cursor(), cursor->at);
            EXPECT_EQ(terminal.CursorVisible(), cursor->shown);
        }
        return bytes;
    }
    Renderer renderer;
    Terminal terminal;
    Look look;
};

TEST(RendererBytes, SmallChangesCostTheirCellsAndAShortMove) {
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // on the page they are given.
        void (*change)(Page&);
        const char* bytes;
    };
    // Parameters equal to 1 are left out: the top left corner is ESC[H and row 10 column 1 is
    // ESC[10H. The byte strings are exact, so a change in how the renderer chooses its moves shows
    // here even if the screen stays right.
    const Row rows[] = {
        {"nothing changed", [](Page&) {}, ""},
        {"one character", [](Page& p) { At(p, 10, 5).character = 'X'; }, "\x1b[10;5HX"},
        {"a word in row 1", [](Page& p) { Put(p, 1, 1, "Hello", 0x07); }, "\x1b[HHello"},
        {"a blank whose foreground alone changes looks the same",
         [](Page& p) { At(p, 10, 5).attribute = 0x0C; }, ""},
        {"a blank whose background changes", [](Page& p) { At(p, 10, 5).attribute = 0x17; },
         "\x1b[10;5H\x1b[44m "},
        {"a blank that starts to blink", [](Page& p) { At(p, 10, 5).attribute = 0x87; },
         "\x1b[10;5H\x1b[5m "},
        {"character code 0 over a blank", [](Page& p) { At(p, 10, 5).character = 0; }, ""},
        {"two cells one apart: the blank between is printed again",
         [](Page& p) {
             // After X the cursor stands on column 6. Printing the blank there takes one byte,
             // less than any control sequence that would step over it.
             At(p, 10, 5).character = 'X';
             At(p, 10, 7).character = 'Y';
         },
         "\x1b[10;5HX Y"},
        {"two cells far apart: the cursor moves forward",
         [](Page& p) {
             // From column 6 to column 30 would be 24 blanks; ESC[30G gets there in five bytes.
             At(p, 10, 5).character = 'X';
             At(p, 10, 30).character = 'Y';
         },
         "\x1b[10;5HX\x1b[30GY"},
        {"the next row: CR LF",
         [](Page& p) {
             // CR LF takes two bytes against five for ESC[11H, and it fits because the next cell
             // is in column 1.
             At(p, 10, 1).character = 'X';
             At(p, 11, 1).character = 'Y';
         },
         "\x1b[10HX\r\nY"},
        {"one row's colour", [](Page& p) { Put(p, 12, 8, "Entry", 0x0C); },
         "\x1b[12;8H\x1b[91mEntry"},
        {"the last column, then the next row: positioned again",
         [](Page& p) {
             // After a character in the last column a terminal holds the wrap back, so where the
             // cursor stands is not a dependable start for a relative move. An absolute one is
             // expected.
             At(p, 10, 80).character = 'X';
             At(p, 11, 1).character = 'Y';
         },
         "\x1b[10;80HX\x1b[11HY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page = Blank();
        At(page, 25, 1) = {'#', 0x17};    // PC colours: not a page all in 07h
        At(page, 25, 80).character = '.'; // the terminal's pen is left at 07h
        Shown shown(page);
        // Changed only after Shown has drawn the page, so that the next frame contains this change
        // and nothing else.
        row.change(page);
        EXPECT_EQ(shown.Frame(page), row.bytes);
    }
}

TEST(RendererBytes, MonochromeBlanksDifferWhenReversedOrUnderlined) {
    struct Row {
        const char* name;
        uint8_t attribute;
        bool sent;
    };
    // A blank has no strokes, so brightness and invisibility make no visible difference and must
    // cost nothing. Reverse fills the cell, underline draws a line, and blink counts as a
    // difference unless the cell is invisible.
    const Row rows[] = {
        {"invisible", 0x00, false}, {"bright", 0x0F, false},  {"reverse", 0x70, true},
        {"underline", 0x01, true},  {"blinking", 0x87, true}, {"invisible blinking", 0x80, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page = Blank();
        // The start page is all in 07h and the change ends that, yet some rows expect no bytes: in
        // monochrome 07h uses the default colours on any page, so the other cells need no
        // redrawing.
        Shown shown(page, {ColourDepth::Colours16, true});
        At(page, 4, 4).attribute = row.attribute;
        EXPECT_EQ(!shown.Frame(page).empty(), row.sent);
    }
    Page page = Blank();
    Shown shown(page, {ColourDepth::Colours16, true});
    // The glyph changes from a blank to X, but 00h hides it, so the cell looks as it did before.
    At(page, 4, 4) = {'X', 0x00};
    EXPECT_EQ(shown.Frame(page), "") << "a character in 00h shows nothing";
}

TEST(RendererBytes, ThePointerIsAnInvertedCellComposedAtRenderTime) {
    Page page = Blank(0x1F);
    Put(page, 5, 10, "Pick", 0x07);
    Shown shown(page);
    std::string bytes = shown.Frame(page, Position{5, 11});
    EXPECT_FALSE(bytes.empty());
    // The expected cell is given as 70h without a pointer, which is 07h inverted: the letter under
    // the pointer stays and its colours change places.
    EXPECT_EQ(shown.terminal.At(5, 11), Expected({'i', 0x70}, kColours16, false));
    // Moving it restores the cell under it and inverts the next one.
    shown.Frame(page, Position{5, 12});
    EXPECT_EQ(shown.terminal.At(5, 11), Expected({'i', 0x07}, kColours16, false));
    EXPECT_EQ(shown.Frame(page, Position{5, 12}), "") << "a pointer that stays costs nothing";
    // Taking the pointer away must bring back the last cell it covered, although the page itself
    // never changed.
    shown.Frame(page);
    EXPECT_EQ(shown.terminal.At(5, 12), Expected({'c', 0x07}, kColours16, false));
}

TEST(RendererBytes, TheCursorIsHiddenOrShownWhereAsked) {
    Page page = Blank();
    At(page, 25, 80).character = '.'; // the terminal's pen is left at 07h
    Renderer renderer(kColours16);
    Terminal terminal;
    terminal.Write(renderer.Frame(page, All(), std::nullopt, std::nullopt));
    // A frame without a cursor place hides the cursor.
    EXPECT_FALSE(terminal.CursorVisible());

    std::string bytes = renderer.Frame(page, All(), std::nullopt, CursorPlace{{23, 46}, true});
    terminal.Write(bytes);
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(terminal.Cursor(), (Position{23, 46}));
    // Nothing on the page changed, so the bytes are the move and the sequence that shows the
    // cursor. The move comes first, so the cursor does not appear at its old place.
    EXPECT_EQ(bytes, "\x1b[23;46H\x1b[?25h");
    EXPECT_EQ(renderer.Frame(page, All(), std::nullopt, CursorPlace{{23, 46}, true}), "");

    // Typing at the cursor: drawn with the cursor hidden, then shown after the text.
    Put(page, 23, 46, "x", 0x07);
    bytes = renderer.Frame(page, All(), std::nullopt, CursorPlace{{23, 47}, true});
    terminal.Write(bytes);
    // No move is needed: the cursor already stood on column 46, where the x goes, and printing it
    // leaves the cursor on 47 as asked.
    EXPECT_EQ(bytes, "\x1b[?25lx\x1b[?25h");
    EXPECT_EQ(terminal.Cursor(), (Position{23, 47}));
    EXPECT_TRUE(terminal.CursorVisible());

    terminal.Write(renderer.Frame(page, All(), std::nullopt, std::nullopt));
    EXPECT_FALSE(terminal.CursorVisible());
}

// Hidden, the cursor still goes where it is asked to stand, for a screen
// reader to read there; it moves only when that place changes.
TEST(RendererBytes, AHiddenCursorStandsWhereAskedAndMovesOnlyWhenThatChanges) {
    Page page = Blank();
    Put(page, 6, 8, "First", 0x0C);
    Put(page, 7, 8, "Second", 0x07);
    Renderer renderer(kColours16);
    Terminal terminal;
    std::string bytes = renderer.Frame(page, All(), std::nullopt, CursorPlace{{6, 8}, false});
    terminal.Write(bytes);
    EXPECT_FALSE(terminal.CursorVisible());
    EXPECT_EQ(terminal.Cursor(), (Position{6, 8}));
    EXPECT_EQ(renderer.Frame(page, All(), std::nullopt, CursorPlace{{6, 8}, false}), "")
        << "an unchanged screen sends nothing";

    bytes = renderer.Frame(page, All(), std::nullopt, CursorPlace{{7, 8}, false});
    terminal.Write(bytes);
    // One row down in the same column is three bytes. CR LF would be shorter but ends in column 1.
    EXPECT_EQ(bytes, "\x1b[B") << "the shortest move, nothing else";
    EXPECT_EQ(terminal.Cursor(), (Position{7, 8}));
    EXPECT_FALSE(terminal.CursorVisible());

    // After drawing, the cursor comes back from where the drawing left it.
    Put(page, 6, 8, "First", 0x07);
    Put(page, 7, 8, "Second", 0x0C);
    // The highlight has moved from one row to the other, so both are drawn again; the place asked
    // for is the same as before, and the cursor must return to it.
    bytes = renderer.Frame(page, All(), std::nullopt, CursorPlace{{7, 8}, false});
    terminal.Write(bytes);
    EXPECT_EQ(terminal.Cursor(), (Position{7, 8}));
    EXPECT_FALSE(terminal.CursorVisible());
    EXPECT_EQ(Unexpected(bytes), "");

    // Shown, then hidden at the same place: only the visibility changes.
    terminal.Write(renderer.Frame(page, All(), std::nullopt, CursorPlace{{7, 8}, true}));
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(renderer.Frame(page, All(), std::nullopt, CursorPlace{{7, 8}, false}), "\x1b[?25l");
}

// ---------------------------------------------------------------------------
// The menu screen

// Entry k of the benchmark lists.
std::string Description(int k) {
    const std::string tail = " for the menu shell benchmark list row";
    // The tail has 38 characters and between 0 and 37 of them are used, so neighbouring entries
    // differ in length as real descriptions do. Entry 1 gets 7.
    std::string s = "Entry " + std::to_string(k) + " - some description text" +
                    tail.substr(0, static_cast<size_t>((7 * k) % 38));
    // Pads or cuts to 65 columns. Entry 27 would have 69 characters and loses four. The fixed
    // width makes each entry cover columns 8 to 72, so nothing of a longer one remains behind it.
    s.resize(65, ' ');
    return s;
}

// The menu screen in the colour scheme: title, hint, the panel's double
// frame, 15 descriptions from `first` with `current` highlighted.
Page MenuPage(int first, int current, int count) {
    // `first` is the entry in the window's top row. The page mixes several attributes, so it is
    // not plain even though its last row is in 07h.
    Page p = Blank(0x17);
    Put(p, 1, 1, "Z7 Menu System", 0x1F);
    for (int c = 15; c <= 80; ++c)
        At(p, 1, c) = {' ', 0x1F};
    Put(p, 3, 4, "Please make your selection:  ", 0x1F);
    Put(p, 3, 33, std::string(26, ' ') + "Mouse enabled", 0x1F);
    // The panel is filled before its frame is drawn, because the lines that follow set only
    // characters and take their attribute, 09h, from this fill.
    for (int r = 4; r <= 22; ++r)
        for (int c = 3; c <= 78; ++c)
            At(p, r, c) = {' ', 0x09};
    for (int c = 4; c <= 77; ++c)
        At(p, 4, c).character = At(p, 22, c).character = 0xCD;
    for (int r = 5; r <= 21; ++r)
        At(p, r, 3).character = At(p, r, 78).character = 0xBA;
    At(p, 4, 3).character = 0xC9;
    At(p, 4, 78).character = 0xBB;
    At(p, 22, 3).character = 0xC8;
    At(p, 22, 78).character = 0xBC;
    // Stops at the 15th row or the last entry; rows without an entry stay blank panel. If
    // `current` is outside the window, no row is highlighted.
    for (int line = 0; line < 15 && first + line <= count; ++line)
        Put(p, 6 + line, 8, Description(first + line), first + line == current ? 0x0C : 0x07);
    for (int c = 1; c <= 80; ++c)
        At(p, 25, c) = {' ', 0x07};
    return p;
}

// The driver's pointer after a reset: the centre of the screen.
const Position kCentre{13, 41};

// The cursor, hidden, at the first cell of the current entry's highlight.
CursorPlace OnEntry(int first, int current) {
    // Follows the rows MenuPage() uses: first 486 and current 500 give row 6 + 14 = 20. The
    // current entry has to be in the window for the place to make sense.
    return CursorPlace{{6 + current - first, 8}, false};
}

// A key press as the screens before and after it. The ceiling is the largest number of bytes
// allowed, and 0 demands that nothing is sent.
struct Measured {
    const char* name;
    int firstBefore, currentBefore, firstAfter, currentAfter;
    size_t ceiling;
};

TEST(RendererMenu, KeysInTheMenuCostFewBytes) {
    // Ceilings: one Down well under 0.8 x the best measured peer (152 B); a
    // scrolling Down about one row; a PgDn the window's 15 rows, each sent
    // from its first cell that changes (the entry numbers here grow a digit
    // and shift the rest of the row).
    const Measured rows[] = {
        {.name = "Down",
         .firstBefore = 1,
         .currentBefore = 1,
         .firstAfter = 1,
         .currentAfter = 2,
         .ceiling = 120},
        {.name = "Down at the window's foot (scrolls)",
         .firstBefore = 1,
         .currentBefore = 15,
         .firstAfter = 2,
         .currentAfter = 16,
         .ceiling = 200},
        {.name = "Up at the window's head (scrolls)",
         .firstBefore = 2,
         .currentBefore = 2,
         .firstAfter = 1,
         .currentAfter = 1,
         .ceiling = 200},
        {.name = "PgDn",
         .firstBefore = 1,
         .currentBefore = 1,
         .firstAfter = 16,
         .currentAfter = 16,
         .ceiling = 720},
        {.name = "PgUp",
         .firstBefore = 16,
         .currentBefore = 16,
         .firstAfter = 1,
         .currentAfter = 1,
         .ceiling = 720},
        {.name = "End in a list of 500",
         .firstBefore = 1,
         .currentBefore = 1,
         .firstAfter = 486,
         .currentAfter = 500,
         .ceiling = 1100},
        {.name = "Down on the last entry: no change",
         .firstBefore = 486,
         .currentBefore = 500,
         .firstAfter = 486,
         .currentAfter = 500,
         .ceiling = 0},
    };
    for (const Measured& row : rows) {
        SCOPED_TRACE(row.name);
        Shown shown(MenuPage(row.firstBefore, row.currentBefore, 500));
        // Draws the same menu again with pointer and cursor, so that their first appearance is
        // paid for here and not counted with the key press.
        shown.Frame(MenuPage(row.firstBefore, row.currentBefore, 500), kCentre,
                    OnEntry(row.firstBefore, row.currentBefore));
        std::string bytes = shown.Frame(MenuPage(row.firstAfter, row.currentAfter, 500), kCentre,
                                        OnEntry(row.firstAfter, row.currentAfter));
        // The printed sizes show how near each case is to its ceiling, also when the test passes.
        std::printf("    %-40s %4zu bytes\n", row.name, bytes.size());
        EXPECT_LE(bytes.size(), row.ceiling);
    }
}

TEST(RendererMenu, AScrollingDownMovesTheRowsWithTheScrollingRegion) {
    Shown shown(MenuPage(1, 15, 500));
    // No pointer here, unlike in the byte counts: its inverted cell would lie among the moved rows
    // and need repairing, which adds sequences of its own.
    std::string bytes = shown.Frame(MenuPage(2, 16, 500));
    std::vector<std::string> controls = Controls(bytes);
    // ASSERT, because the next lines read controls[0].
    ASSERT_GE(controls.size(), 3u);
    // The list window's rows (6 to 19 or 20) scroll up by one inside a
    // region, which is reset at once.
    EXPECT_EQ(controls[0].substr(0, 4), "\x1b[6;");
    EXPECT_EQ(controls[0].back(), 'r');
    // The whole sequence is compared, so it must be ESC[M without a number, which deletes a single
    // line; ESC[r then gives the scrolling region back to the full screen.
    EXPECT_NE(std::find(controls.begin(), controls.end(), "\x1b[M"), controls.end());
    EXPECT_NE(std::find(controls.begin(), controls.end(), "\x1b[r"), controls.end());
    // About one row: the new row and the old current row's colour.
    EXPECT_LE(bytes.size(), 200u);
}

TEST(RendererMenu, TwentyDownsOneAtATime) {
    Shown shown(MenuPage(1, 1, 500));
    shown.Frame(MenuPage(1, 1, 500), kCentre, OnEntry(1, 1));
    size_t total = 0;
    for (int current = 2; current <= 21; ++current) {
        // The window follows once the entry is below its 15 rows: current 16 gives first 2, and 21
        // gives 7. So 14 of the steps only move the highlight and 6 scroll.
        int first = current > 15 ? current - 14 : 1;
        total +=
            shown.Frame(MenuPage(first, current, 500), kCentre, OnEntry(first, current)).size();
    }
    std::printf("    %-40s %4zu bytes\n", "20 Downs", total);
    EXPECT_LE(total, 3500u) << "at most the best measured peer";
}

TEST(RendererMenu, FifteenEntryMenu) {
    Shown shown(MenuPage(1, 1, 15));
    shown.Frame(MenuPage(1, 1, 15), kCentre, OnEntry(1, 1));
    size_t total = 0;
    // All 15 entries fit in the window, so `first` stays 1 and no step scrolls.
    for (int current = 2; current <= 15; ++current)
        total += shown.Frame(MenuPage(1, current, 15), kCentre, OnEntry(1, current)).size();
    std::printf("    %-40s %4zu bytes\n", "14 Downs in a 15-entry menu", total);
    // Each Down sends the text of two rows again; these entries are longer.
    EXPECT_LE(total, 14u * 150u);
}

// ---------------------------------------------------------------------------
// Pages all in light grey on black

// The menu's page, then one cleared in 07h (before a command, after the
// end), then one with a line of text in 07h (the key prompt), then the menu
// again: the pages all in 07h show in the terminal's own colours, drawn
// with a reset and erased blanks; the others in the PC's colours.
TEST(RendererPlain, APageAllInLightGreyOnBlackShowsInTheTerminalsColours) {
    Page menu = MenuPage(1, 1, 30);
    Page cleared = Blank(0x07);
    Page prompt = cleared;
    Put(prompt, 23, 5, "Please press a key to return to the menu.", 0x07);
    // The same blanks except for the background of one cell, which is enough to put the whole page
    // back into the PC's colours.
    Page colouredBlank = cleared;
    At(colouredBlank, 25, 80).attribute = 0x17;
    struct Row {
        const char* name;
        const Page* page;
        bool plain;
    };
    // The order matters, as each row is drawn over the one before: the list goes from coloured to
    // plain, from plain to plain, and back again. `plain` is stated by hand, so Plain() is checked
    // against it as well.
    const Row rows[] = {
        {"the menu", &menu, false},        {"the cleared page", &cleared, true},
        {"the key prompt", &prompt, true}, {"one cell in another colour", &colouredBlank, false},
        {"the menu again", &menu, false},
    };
    for (const Look& look : kLooks) {
        SCOPED_TRACE(Name(look));
        // One Shown serves all rows and begins with a page in 1Fh, so the first menu is already a
        // change from something else.
        Shown shown(Blank(0x1F), look);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            std::string bytes = shown.Frame(*row.page);
            for (int r = 1; r <= kRows; ++r)
                for (int c = 1; c <= kColumns; ++c)
                    ASSERT_EQ(shown.terminal.At(r, c),
                              Expected(At(*row.page, r, c), look, false, row.plain))
                        << "row " << r << " column " << c;
            // Blanks too in the default foreground: a terminal's cursor over
            // one shows in it.
            for (int r = 1; r <= kRows && row.plain; ++r) {
                for (int c = 1; c <= kColumns; ++c) {
                    // Read without Canonical(), which would replace a blank's foreground with -2
                    // and hide the difference looked for here.
                    ASSERT_EQ(shown.terminal.At(r, c, false).foreground, -1)
                        << "row " << r << " column " << c;
                }
            }
            if (row.page == &cleared) {
                // The cleared page holds no letters, so an X in the bytes can only be the end of
                // an erase sequence.
                EXPECT_NE(bytes.find("X"), std::string::npos) << "blanks are erased";
                // Printing the 2000 blanks one by one would take at least 2000 bytes, so the limit
                // also proves that erasing is used throughout.
                EXPECT_LT(bytes.size(), 400u);
            }
        }
    }
}

TEST(RendererPlain, ThePointerOnSuchAPageIsInReverseVideo) {
    Page page = Blank(0x07);
    Put(page, 5, 10, "Pick", 0x07);
    Shown shown(page);
    shown.Frame(page, Position{5, 11});
    Seen pointer = shown.terminal.At(5, 11);
    EXPECT_TRUE(pointer.reverse);
    // The colours stay at the default: only the reverse attribute marks the pointer.
    EXPECT_EQ(pointer.foreground, -1);
    EXPECT_EQ(pointer.background, -1);
    shown.Frame(page);
    EXPECT_FALSE(shown.terminal.At(5, 11).reverse);
}

// ---------------------------------------------------------------------------
// The unknown state after a command

TEST(RendererForget, AfterACommandOnlyStoredCellsAreSentAndPositionAndColoursAreSetAnew) {
    Page page = MenuPage(1, 1, 500);
    Shown shown(page);
    // A command writes on the terminal and leaves its own colours and cursor.
    shown.terminal.Write("\x1b[0m\x1b[H\x1b[33;45mcommand output\r\n$ ls\r\nfile1 file2\x1b[1m");
    // Called after the command has written and before the next frame. Without it the renderer
    // would still count on the menu being there and leave out cells that the command has
    // overwritten.
    shown.renderer.Forget();

    // The program clears the screen and writes the key prompt on row 23.
    Page after = Blank(0x07);
    Put(after, 23, 5, "Please press a key to return to the menu.", 0x07);
    Touched touched = All(false);
    // The prompt has 41 characters and ends in column 45, but cells up to column 78 are marked as
    // stored, so the blanks behind it have to be sent as well.
    for (int c = 5; c <= 78; ++c)
        touched[22 * kColumns + c - 1] = true;
    std::string bytes = shown.renderer.Frame(after, touched, std::nullopt, std::nullopt);
    shown.terminal.Write(bytes);

    std::vector<std::string> controls = Controls(bytes);
    // Returns the first sequence or control byte whose last character is among `finals`, or an
    // empty string, which then fails the comparison.
    auto first = [&](const std::string& finals) {
        for (const std::string& c : controls)
            if (finals.find(c.back()) != std::string::npos)
                return c;
        return std::string();
    };
    // The command left the cursor at a place the renderer does not know, so a relative move, CR,
    // LF or backspace must not come first.
    EXPECT_EQ(first("HABCDG\r\n\b"), "\x1b[23;5H") << "the first move is absolute";
    // The command ended in bold with colours of its own; without the reset the bold would carry
    // over into the prompt.
    EXPECT_EQ(first("m").substr(0, 3), "\x1b[0") << "the first SGR starts with a reset";
    // A page all in light grey on black: the terminal's own colours.
    for (int c = 5; c <= 78; ++c)
        EXPECT_EQ(shown.terminal.At(23, c), Expected(At(after, 23, c), kColours16, false, true))
            << "stored cells are sent, blanks over blanks included: column " << c;
    EXPECT_EQ(shown.terminal.Glyph(1, 1), U'c') << "cells not stored keep the command's output";
    EXPECT_EQ(shown.terminal.Glyph(3, 1), U'f');
    EXPECT_EQ(shown.terminal.Glyph(23, 1), U' ');
    // Forgetting lasts for one drawing of a cell: once the stored cells have been sent they are
    // known again, and the same frame costs nothing.
    EXPECT_EQ(shown.renderer.Frame(after, touched, std::nullopt, std::nullopt), "");
}

TEST(RendererForget, AFreshRendererKnowsNothingOfTheTerminal) {
    Renderer renderer(kColours16);
    Page page = Blank();
    // The cursor's visibility is as unknown as the cells, so hiding it is the one thing a first
    // frame has to send.
    EXPECT_EQ(renderer.Frame(page, All(false), std::nullopt, std::nullopt), "\x1b[?25l")
        << "nothing stored: nothing drawn, but the cursor's state is set";
    At(page, 1, 1) = {'A', 0x17};
    Touched touched = All(false);
    touched[0] = true;
    // The cursor is already hidden and is not hidden again. Position and colours are still
    // unknown, so the first drawn cell sets both in full before its letter.
    EXPECT_EQ(renderer.Frame(page, touched, std::nullopt, std::nullopt), "\x1b[H\x1b[0;37;44mA");
}

// ---------------------------------------------------------------------------
// Convergence: after every frame the terminal shows the page.

uint8_t RandomAttribute(std::mt19937& random) {
    static const uint8_t attributes[] = {0x07, 0x0C, 0x1F, 0x17, 0x09, 0x00, 0x70,
                                         0x01, 0x8E, 0x4F, 0x0F, 0x78, 0x87, 0x71};
    // One time in eight any byte at all, otherwise one of a short list, so that neighbouring cells
    // often share an attribute and the renderer has runs to join.
    if (random() % 8 == 0)
        return static_cast<uint8_t>(random());
    return attributes[random() % std::size(attributes)];
}

uint8_t RandomCharacter(std::mt19937& random) {
    // Three of the ten are spaces, and 0 and FFh look like spaces too, which makes runs of blanks
    // frequent.
    static const uint8_t characters[] = {' ', ' ', ' ', 'a', 'B', 0xBA, 0xCD, 0, 0xFF, 0xDB};
    if (random() % 4 == 0)
        return static_cast<uint8_t>(random());
    return characters[random() % std::size(characters)];
}

// A number from 0 to below - 1.
int Below(std::mt19937& random, int below) {
    // `below` must be at least 1, since 0 would divide by zero; the ranges in Mutate() are built
    // to keep to that.
    return static_cast<int>(random() % static_cast<unsigned>(below));
}

// One random change of the kind the program makes, each cell it stores marked.
void Mutate(Page& page, Touched& touched, std::mt19937& random) {
    // Every change goes through here, so no cell can change without being marked. A cell is marked
    // even if it already held the same value.
    auto store = [&](int i, Cell c) {
        page[i] = c;
        touched[i] = true;
    };
    // Cases 2 and 3 share the moved band, which makes it twice as likely; 8 falls to the default
    // and leaves the page alone, so frames without a change occur too.
    switch (random() % 9) {
    case 0: // a few cells
        for (int n = 1 + Below(random, 5); n > 0; --n)
            store(Below(random, kCells), {RandomCharacter(random), RandomAttribute(random)});
        break;
    case 1: { // a rectangle in one attribute
        // Rows and columns count from 0 in this function, unlike in At(). Each far edge is drawn
        // from what is left beyond the near one, so the rectangle cannot leave the page.
        int top = Below(random, kRows), left = Below(random, kColumns);
        int bottom = top + Below(random, kRows - top);
        int right = left + Below(random, kColumns - left);
        Cell c{RandomCharacter(random), RandomAttribute(random)};
        for (int r = top; r <= bottom; ++r)
            for (int col = left; col <= right; ++col)
                store(r * kColumns + col, c);
        break;
    }
    case 2:
    case 3: { // a band of rows moved by k, as a list window scrolls
        // The top is never the last row and the bottom lies at least one row below it, so a band
        // has two rows or more.
        int top = Below(random, kRows - 1), bottom = top + 1 + Below(random, kRows - top - 1);
        // Moves by at most half the distance, so part of the band survives. For two rows that half
        // is 0, and max() keeps Below() from being given 0. From row 5 to 15, k is 1 to 5.
        int k = 1 + Below(random, std::max(1, (bottom - top) / 2));
        bool up = random() % 2;
        // Rows are read from a copy because the loop overwrites them: moving down, row r takes row
        // r - k, which has already been replaced.
        Page before = page;
        for (int r = top; r <= bottom; ++r) {
            int from = up ? r + k : r - k;
            for (int col = 0; col < kColumns; ++col) {
                Cell c = from >= top && from <= bottom
                             ? before[from * kColumns + col]
                             : Cell{RandomCharacter(random), RandomAttribute(random)};
                store(r * kColumns + col, c);
            }
        }
        // Half the time one cell of the moved band differs as well, so the renderer cannot count
        // on a perfect move and has to repair the rest.
        if (random() % 2)
            store(top * kColumns + Below(random, kColumns), {'*', RandomAttribute(random)});
        break;
    }
    case 4: { // a run's attribute changes, as a highlight moves
        int r = Below(random, kRows), left = Below(random, kColumns);
        int right = left + Below(random, kColumns - left);
        uint8_t a = RandomAttribute(random);
        for (int col = left; col <= right; ++col)
            store(r * kColumns + col, {page[r * kColumns + col].character, a});
        break;
    }
    case 5: { // part of a row slides sideways, as an entry number grows by a digit
        int r = Below(random, kRows), n = 1 + Below(random, 3);
        // Leaves room for at least n + 1 cells from `left`, so that something remains to slide
        // when n cells are replaced by new ones.
        int left = Below(random, kColumns - n);
        int right = left + n + Below(random, kColumns - left - n);
        bool toRight = random() % 2;
        Page before = page;
        for (int col = left; col <= right; ++col) {
            int from = toRight ? col - n : col + n;
            Cell c = from >= left && from <= right ? before[r * kColumns + from]
                                                   : Cell{RandomCharacter(random), 0x07};
            store(r * kColumns + col, c);
        }
        break;
    }
    case 6: { // the page cleared in 7 on 0, a line of text in it: the key prompt's page
        // Carried out one time in three, since it wipes out everything the earlier changes have
        // built up on the page.
        if (random() % 3 != 0)
            break;
        // From here the page is plain until a later change stores another attribute, so the run
        // crosses between the terminal's colours and the PC's in both directions.
        for (int i = 0; i < kCells; ++i)
            store(i, {' ', 0x07});
        int r = Below(random, kRows - 1);
        for (int col = 4; col < 45; ++col)
            store(r * kColumns + col, {RandomCharacter(random), 0x07});
        break;
    }
    case 7: // a few cells in 7 on 0, as a command's lines are written
        for (int n = 1 + Below(random, 40); n > 0; --n)
            store(Below(random, kCells), {RandomCharacter(random), 0x07});
        break;
    default: // nothing
        break;
    }
}

// How often the frames moved rows or erased blanks.
struct Moves {
    // Counts frames, not sequences: a frame that scrolls twice adds one.
    int scrolls = 0, erases = 0;
};

void Converge(const Look& look, unsigned seed, int terminalRows, Moves& moves) {
    SCOPED_TRACE(Name(look) + ", seed " + std::to_string(seed) + ", " +
                 std::to_string(terminalRows) + " rows");
    // The generator is seeded with the number shown in the trace, so a failing run can be repeated
    // on its own.
    std::mt19937 random(seed);
    Renderer renderer(look);
    Terminal terminal(terminalRows, kColumns);
    // The shell's output before the program starts.
    terminal.Write("\x1b[H$ z7menu\r\n");
    // Commas mark the rows below the page; a scroll that reached too far down would move or erase
    // them. On a terminal of just the page's height the loop does nothing.
    for (int r = kRows + 1; r <= terminalRows; ++r)
        terminal.Write("\x1b[" + std::to_string(r) + "H,,,,,,,,");

    Page page;
    for (Cell& c : page)
        c = {RandomCharacter(random), RandomAttribute(random)};
    Touched touched = All();
    std::optional<Position> pointer;
    std::optional<CursorPlace> cursor;
    // Cells the program has not stored since the last command show the
    // command's output; `revealed` marks those the pointer has shown on since.
    std::array<Seen, kCells> left{};
    Touched revealed = All(false);
    // Never set back: after the first command each cell is judged by its own marks in `touched`
    // and `revealed`.
    bool anyUnknown = false;

    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The first frame always has something to send, even when Mutate() does nothing.
        bool changed = frame == 0;
        if (random() % 12 == 0 && frame > 0) {
            // A command runs: it writes anywhere on the page, in its own colours.
            terminal.Write("\x1b[" + std::to_string(1 + random() % (kRows - 1)) + "H\x1b[3" +
                           std::to_string(random() % 8) + "moutput " + std::to_string(frame) +
                           "\r\n\x1b[1mmore\x1b[?25h");
            // The marks are cleared together with the renderer's memory: the page keeps its cells,
            // but none counts as stored until the program writes it again.
            renderer.Forget();
            touched = All(false);
            revealed = All(false);
            // Taken when the command has finished and before the next frame, so it records just
            // what that frame must leave alone.
            for (int i = 0; i < kCells; ++i)
                left[i] = terminal.At(1 + i / kColumns, 1 + i % kColumns);
            anyUnknown = true;
            changed = true;
        }
        Page before = page;
        Touched touchedBefore = touched;
        Mutate(page, touched, random);
        // A store of what a cell holds is sent where the terminal may show
        // a command's output there.
        changed = changed || page != before || (anyUnknown && touched != touchedBefore);
        if (random() % 4 == 0) {
            pointer =
                random() % 3
                    ? std::optional<Position>(Position{1 + static_cast<int>(random() % kRows),
                                                       1 + static_cast<int>(random() % kColumns)})
                    : std::nullopt;
            // Set even if the new pointer is the same as the old; a true `changed` merely skips
            // the check that nothing was sent.
            changed = true;
        }
        if (random() % 6 == 0) {
            cursor = random() % 3 ? std::optional<CursorPlace>(
                                        CursorPlace{{1 + static_cast<int>(random() % kRows),
                                                     1 + static_cast<int>(random() % kColumns)},
                                                    random() % 2 == 0})
                                  : std::nullopt;
            changed = true;
        }
        // The pointer shows the page's own cell inverted, even where the command's output stood.
        // When it moves on, that cell of the page stays, so it must no longer be compared with
        // `left`.
        if (pointer)
            revealed[(pointer->row - 1) * kColumns + pointer->column - 1] = true;

        std::string bytes = renderer.Frame(page, touched, pointer, cursor);
        terminal.Write(bytes);
        // A failed ASSERT returns from this function only; the caller goes on with the next seed.
        ASSERT_EQ(Unexpected(bytes), "");
        std::vector<std::string> controls = Controls(bytes);
        // Resetting the scrolling region is taken as the sign of a scroll, and the comparison adds
        // 0 or 1.
        moves.scrolls += std::count(controls.begin(), controls.end(), "\x1b[r") > 0;
        moves.erases += std::any_of(controls.begin(), controls.end(),
                                    [](const std::string& c) { return c.back() == 'X'; });
        if (!changed) {
            EXPECT_EQ(bytes, "") << "a frame where nothing changed sends nothing";
        }

        std::string mismatches;
        // Worked out once per frame, as it looks at every cell of the page.
        bool plain = Plain(page);
        for (int i = 0; i < kCells && mismatches.empty(); ++i) {
            int r = 1 + i / kColumns, c = 1 + i % kColumns;
            bool isPointer = pointer && pointer->row == r && pointer->column == c;
            // Before the first command every cell must show the page. After it, stored and
            // pointed-at cells show the page and the others still show what the command left.
            Seen want = touched[i] || revealed[i] || !anyUnknown
                            ? Expected(page[i], look, isPointer, plain)
                            : left[i];
            Seen got = terminal.At(r, c);
            if (want != got)
                mismatches = "row " + std::to_string(r) + " column " + std::to_string(c) +
                             ": want " + Describe(want) + ", got " + Describe(got) + "\n" +
                             terminal.Picture();
        }
        ASSERT_EQ(mismatches, "");
        for (int r = kRows + 1; r <= terminalRows; ++r)
            ASSERT_EQ(terminal.Glyph(r, 1), U',') << "rows below the page stay as they were";
        // Without a cursor place it must be hidden, also right after a command that has shown it.
        EXPECT_EQ(terminal.CursorVisible(), cursor && cursor->shown);
        if (cursor) {
            EXPECT_EQ(terminal.Cursor(), cursor->at);
        }
    }
}

TEST(RendererConvergence, TheTerminalShowsThePageAfterEveryFrame) {
    // Shared by all runs: 4 looks with 12 seeds each are 48 runs of up to 60 frames. Odd seeds use
    // a terminal of the page's height, even ones three rows more.
    Moves moves;
    for (const Look& look : kLooks)
        for (unsigned seed = 1; seed <= 12; ++seed)
            Converge(look, seed, seed % 2 ? kRows : kRows + 3, moves);
    // The random changes make the renderer scroll and erase often enough to
    // prove that those moves converge too.
    EXPECT_GT(moves.scrolls, 20);
    EXPECT_GT(moves.erases, 20);
    std::printf("    frames that scrolled: %d, that erased blanks: %d\n", moves.scrolls,
                moves.erases);
}

} // namespace
