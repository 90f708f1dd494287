// The menu screen as a terminal shows it: layout, colours, glyphs, keys,
// mouse and resizing.
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"
#include "tests/e2e/harness/stepped_clock.h"
#include "tests/support/mixed_descriptions.h"

namespace z7e2e {
namespace {

constexpr const char* kDown = "\x1b[B";
constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kEnd = "\x1b[F";

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string Padded(const std::string& s, size_t width) {
    return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

// The menu screen's rows for entries `first` to `first + 14` of
// NumberedMenu(), with the hint of a mouse.
std::vector<std::string> MenuRows(int first, int entries) {
    std::vector<std::string> rows;
    rows.push_back(Padded("Z7 Menu System", 80));
    rows.push_back(std::string(80, ' '));
    rows.push_back(
        Padded("   Please make your selection:  " + std::string(26, ' ') + "Mouse enabled", 80));
    rows.push_back("  ╔" + Repeat("═", 74) + "╗  ");
    std::string empty = "  ║" + std::string(74, ' ') + "║  ";
    rows.push_back(empty);
    for (int line = 0; line < 15; ++line) {
        int entry = first + line;
        if (entry > entries) {
            rows.push_back(empty);
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "Entry %02d", entry);
        rows.push_back("  ║    " + Padded(name, 65) + "     ║  ");
    }
    rows.push_back(empty);
    rows.push_back("  ╚" + Repeat("═", 74) + "╝  ");
    return rows;
}

std::string Numbered(const std::vector<std::string>& rows) {
    std::string s;
    char number[32];
    for (size_t i = 0; i < rows.size(); ++i) {
        std::snprintf(number, sizeof number, "%02zu|", i + 1);
        s += number + rows[i] + "|\n";
    }
    return s;
}

std::string ScreenRows(const PtyTerminal& t, int count) {
    std::vector<std::string> rows;
    for (int row = 1; row <= count; ++row)
        rows.push_back(t.Row(row));
    return Numbered(rows);
}

// Splits UTF-8 text into its glyphs.
std::vector<std::string> Glyphs(const std::string& s) {
    std::vector<std::string> glyphs;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        glyphs.push_back(s.substr(i, n));
        i += n;
    }
    return glyphs;
}

TEST_F(E2eTest, MenuScreenInColourShowsTheLayoutAndTheSchemeAttributes) {
    PtyTerminal& t = StartMenu(30);
    std::vector<std::string> rows = MenuRows(1, 30);
    EXPECT_EQ(ScreenRows(t, 22), Numbered(rows));

    // The attribute plane: title and prompt white on blue, the rest of the
    // screen light grey on blue, the panel light blue on black with the
    // entries light grey and the current one light red; the pointer (an
    // inverted cell) at the centre, where a mouse reset puts it.
    std::vector<std::string> expected;
    for (int row = 1; row <= 25; ++row) {
        std::vector<std::string> glyphs =
            row <= 22 ? Glyphs(rows[row - 1]) : std::vector<std::string>(80, " ");
        std::string line;
        char number[32];
        std::snprintf(number, sizeof number, "%02d|", row);
        line += number;
        for (int column = 1; column <= 80; ++column) {
            bool blank = glyphs[column - 1] == " ";
            bool panel = row >= 4 && row <= 22 && column >= 3 && column <= 78;
            std::string cell;
            if (row == 25)
                cell = "0.";
            else if (row == 13 && column == 41)
                cell = "7.";
            else if (!panel)
                cell = blank ? "1." : "1F";
            else if (blank)
                cell = "0.";
            else if (row >= 6 && row <= 20 && column >= 8 && column <= 72)
                cell = row == 6 ? "0C" : "07";
            else
                cell = "09";
            line += cell;
        }
        expected.push_back(line + "|\n");
    }
    std::string expectedPicture;
    for (const std::string& line : expected)
        expectedPicture += line;
    EXPECT_EQ(AttributePicture(t), expectedPicture);
    EXPECT_FALSE(t.CursorVisible());
    EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_MOVE);
    t.DumpIfAsked("menu_colour");
}

TEST_F(E2eTest, MenuScreenWithNoColorUsesTheMonochromeScheme) {
    LaunchOptions options;
    options.environment = {{"NO_COLOR", "1"}};
    PtyTerminal& t = StartMenu(30, options);
    // The panel's frame has attribute 00h: not shown.
    std::vector<std::string> rows = MenuRows(1, 30);
    rows[3] = rows[21] = std::string(80, ' ');
    for (int row = 5; row <= 21; ++row)
        rows[row - 1] = "   " + rows[row - 1].substr(5, 74) + "   ";
    EXPECT_EQ(ScreenRows(t, 22), Numbered(rows));

    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            ScreenCell c = t.Cell(row, column);
            ASSERT_EQ(c.foreground.kind, Colour::Kind::Default) << row << "," << column;
            ASSERT_EQ(c.background.kind, Colour::Kind::Default) << row << "," << column;
        }
    EXPECT_TRUE(t.Cell(1, 1).bold) << "the title is bright";
    EXPECT_TRUE(t.Cell(6, 8).bold) << "the current entry is bright";
    EXPECT_FALSE(t.Cell(7, 8).bold) << "other entries are normal";
    EXPECT_TRUE(t.Cell(13, 41).reverse) << "the pointer";
    t.DumpIfAsked("menu_no_color");
}

TEST_F(E2eTest, TerminalTypeDecidesMouseAndColours) {
    struct Row {
        const char* name;
        const char* term;
        bool mouse;
        bool colour;
        bool boldTitle;  // bright white as bold: 8 colours, or monochrome
        const char* sty; // a screen session's name, or nullptr: none
    };
    const Row rows[] = {
        {"xterm: mouse, 16 colours", "xterm-256color", true, true, false, nullptr},
        {"Linux console: no mouse, 8 colours", "linux", false, true, true, nullptr},
        {"vt100: no colour, no mouse", "vt100", false, false, true, nullptr},
        // screen holds back a lone Esc while mouse reports are on, until
        // the next key: Esc would not leave.
        {"a screen window: no mouse", "screen", false, true, true, "4242.pts-1.host"},
        {"screen's type elsewhere (tmux): mouse", "screen", true, true, true, nullptr},
        {"an xterm started from screen: mouse", "xterm-256color", true, true, false,
         "4242.pts-1.host"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchOptions options;
        options.term = row.term;
        if (row.sty != nullptr)
            options.environment.emplace_back("STY", row.sty);
        else
            options.unset.push_back("STY");
        PtyTerminal& t = StartMenu(3, options);
        EXPECT_EQ(t.Contains("Mouse enabled"), row.mouse) << Screen();
        EXPECT_EQ(t.Contains("Use the arrow keys and ENTER to select."), !row.mouse) << Screen();
        EXPECT_EQ(t.MouseMode() != VTERM_PROP_MOUSE_NONE, row.mouse);
        EXPECT_EQ(t.Cell(1, 1).background.kind != Colour::Kind::Default, row.colour);
        EXPECT_EQ(t.Cell(1, 1).bold, row.boldTitle);
    }
}

TEST_F(E2eTest, KeysMoveTheHighlightAndTheWindow) {
    struct Row {
        const char* name;
        std::vector<std::string> keys;
        int firstShown;
        int highlightedRow;
    };
    const Row rows[] = {
        {"Down", {kDown}, 1, 7},
        {"PgDn", {kPgDn}, 16, 6},
        {"End", {kEnd}, 16, 20},
        {"Down, Down, PgDn", {kDown, kDown, kPgDn}, 16, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PtyTerminal& t = StartMenu(30);
        for (const std::string& key : row.keys)
            t.Type(key);
        ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == row.highlightedRow; })) << Screen();
        char first[32];
        std::snprintf(first, sizeof first, "Entry %02d", row.firstShown);
        EXPECT_NE(t.Row(6).find(first), std::string::npos) << Screen();
    }
}

// Entry 20 current, window 6 to 20: a bell, and a command with the key
// after it, bring the menu back as it was, and Enter runs entry 20.
TEST_F(E2eTest, TheWindowStaysWhereItWasAfterABellAndACommand) {
    PtyTerminal& t = StartMenu(30);
    t.Type(Repeat(kDown, 19));
    ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 20; })) << Screen();
    t.MarkOutput();
    t.Type("x");
    ASSERT_TRUE(t.WaitFor([&] { return t.OutputSinceMark().find('\a') != std::string::npos; }))
        << Screen();
    t.WaitFor([&] { return ScreenRows(t, 22) == Numbered(MenuRows(6, 30)); });
    EXPECT_EQ(ScreenRows(t, 22), Numbered(MenuRows(6, 30))) << "after the bell";
    EXPECT_EQ(HighlightedRow(t), 20);

    t.Type("\r");
    ASSERT_TRUE(t.WaitForText("Please press a key to return to the menu.")) << Screen();
    EXPECT_EQ(t.Row(1).substr(0, 6), "ran 20") << Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
    t.WaitFor([&] { return ScreenRows(t, 22) == Numbered(MenuRows(6, 30)); });
    EXPECT_EQ(ScreenRows(t, 22), Numbered(MenuRows(6, 30))) << "after the command";
    EXPECT_EQ(HighlightedRow(t), 20);
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText("Please press a key to return to the menu.")) << Screen();
    EXPECT_EQ(t.Row(1).substr(0, 6), "ran 20") << Screen();
}

// A list of 65- and 70-character descriptions: after scrolling and page
// moves each row of the window shows its own entry and nothing of another.
TEST_F(E2eTest, ScrollingOverLongAndShortDescriptionsLeavesNothingBehind) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 40; ++k) {
        lines.push_back(z7test::MixedDescription(k));
        lines.push_back("echo ran " + std::to_string(k));
    }
    WriteFile("Z7MENU.CFG", MenuFile(lines));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Entry 1 ")) << Screen();
    struct Step {
        const char* name;
        std::string keys;
        int first; // entry on the window's first row
        int highlightedRow;
    };
    const Step steps[] = {
        {"20 Downs", Repeat(kDown, 20), 7, 20},
        {"PgDn", kPgDn, 22, 20},
        {"End", kEnd, 26, 20},
        {"PgUp", "\x1b[5~", 11, 20},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        t.Type(step.keys);
        char first[32];
        std::snprintf(first, sizeof first, "Entry %d ", step.first);
        // Columns 8 to 77 of a row.
        auto cells = [&](int row) {
            std::vector<std::string> glyphs = Glyphs(t.Row(row));
            std::string s;
            for (int column = 8; column <= 77; ++column)
                s += glyphs[column - 1];
            return s;
        };
        ASSERT_TRUE(t.WaitFor([&] {
            return HighlightedRow(t) == step.highlightedRow && cells(6).rfind(first, 0) == 0;
        })) << Screen();
        for (int line = 0; line < 15; ++line) {
            std::string shown = z7test::MixedDescription(step.first + line);
            shown.resize(70, ' ');
            EXPECT_EQ(cells(6 + line), shown) << "row " << 6 + line << Screen();
        }
    }
}

TEST_F(E2eTest, DownResendsOnlyTheTwoRowsThatChanged) {
    PtyTerminal& t = StartMenu(30);
    t.MarkOutput();
    t.Type(kDown);
    ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 7; })) << Screen();
    std::string sent(t.OutputSinceMark());
    // Two entries of 65 cells with their colours and cursor moves.
    EXPECT_LT(sent.size(), 400u) << sent;
    EXPECT_EQ(sent.find("Z7 Menu System"), std::string::npos);
}

// Two clicks on one entry are a double click, which runs it, when the
// second comes less than 8 ticks (about 440 ms) after the first; otherwise
// the click only makes the entry current. On a clock the test steps, the
// ticks between the clicks are exactly the ones given.
TEST_F(E2eTest, TwoClicksOnAnEntryRunItWhenLessThanEightTicksApart) {
    struct Row {
        const char* name;
        uint32_t ticks; // between the clicks
        bool runs;
    };
    const Row rows[] = {
        {"1 tick apart", 1, true},
        {"7 ticks apart", 7, true},
        {"8 ticks apart", 8, false},
        {"20 ticks apart", 20, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SteppedClock clock;
        PtyTerminal& t = StartMenu(30, clock.Options());
        clock.Step(9);   // the menu's start is no press
        t.Click(12, 10); // entry 5
        ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 10; })) << Screen();
        ASSERT_TRUE(t.WaitInputRead()) << Screen();
        EXPECT_TRUE(t.Contains("Z7 Menu System")) << "a single click runs nothing" << Screen();
        clock.Step(row.ticks);
        t.Click(12, 10);
        ASSERT_TRUE(t.WaitInputRead()) << Screen();
        if (!row.runs) {
            EXPECT_TRUE(t.Contains("Z7 Menu System")) << "nothing ran" << Screen();
            EXPECT_EQ(HighlightedRow(t), 10) << Screen();
            continue;
        }
        ASSERT_TRUE(t.WaitForText("Please press a key to return to the menu.")) << Screen();
        EXPECT_EQ(t.Row(1).substr(0, 6), "ran 05") << Screen();
        EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_NONE) << "the terminal's own selection works";
    }
}

// A click at once after the menu appears, and two quick clicks on two
// entries, only make an entry current: a double click is two clicks on
// one entry.
TEST_F(E2eTest, QuickClicksThatAreNoDoubleClickRunNothing) {
    struct Row {
        const char* name;
        std::vector<int> rows; // clicked at column 12, a tick apart
        int highlightedRow;
    };
    const Row rows[] = {
        {"one click as soon as the menu shows", {8}, 8},
        {"entry 3, then entry 5", {8, 10}, 10},
        {"entry 5, then entry 3", {10, 8}, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SteppedClock clock;
        PtyTerminal& t = StartMenu(30, clock.Options());
        for (size_t i = 0; i < row.rows.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(t.WaitInputRead()) << Screen();
                clock.Step(1);
            }
            t.Click(12, row.rows[i]);
        }
        ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == row.highlightedRow; })) << Screen();
        t.WaitInputRead();
        // A command that started would have shown by now.
        t.Settle(std::chrono::milliseconds(300));
        EXPECT_TRUE(t.Contains("Z7 Menu System")) << "nothing ran" << Screen();
        EXPECT_FALSE(t.Contains("Please press a key")) << Screen();
    }
}

TEST_F(E2eTest, PressesOutsideTheMouseLimitsAreNotReported) {
    struct Row {
        const char* name;
        int column, row;
        bool bell;
    };
    const Row rows[] = {
        {"title row, outside the limits", 10, 1, false},
        {"right of the limits", 77, 10, false},
        {"inside the limits, beside the entries", 40, 15, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PtyTerminal& t = StartMenu(3);
        WaitPastDoubleClick();
        t.MarkOutput();
        t.Click(row.column, row.row);
        auto rang = [&] { return t.OutputSinceMark().find('\a') != std::string_view::npos; };
        if (row.bell)
            t.WaitFor(rang);
        else
            t.WaitInputRead();
        t.Settle(std::chrono::milliseconds(300));
        EXPECT_EQ(rang(), row.bell);
        EXPECT_EQ(HighlightedRow(t), 6);
    }
}

TEST_F(E2eTest, WheelNotchesOverTheListMoveTheHighlight) {
    PtyTerminal& t = StartMenu(30);
    t.Mouse(65, 20, 10, false); // down
    ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 7; })) << Screen();
    t.Mouse(65, 20, 10, false);
    t.Mouse(65, 20, 10, false);
    t.Mouse(64, 20, 10, false); // up
    ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 8; })) << Screen();
}

// SGR wheel reports over the list, all in one write.
std::string Notches(int count, bool down) {
    return Repeat(down ? "\x1b[<65;20;10M" : "\x1b[<64;20;10M", count);
}

TEST_F(E2eTest, EveryWheelNotchMovesTheHighlightByOne) {
    struct Row {
        const char* name;
        std::string input;
        int firstShown;
        int highlightedRow;
    };
    const Row rows[] = {
        {"20 notches down at once", Notches(20, true), 7, 20},
        {"20 down, then 5 up, at once", Notches(20, true) + Notches(5, false), 7, 15},
        {"notches between keys", Notches(3, true) + kDown + Notches(2, true), 1, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PtyTerminal& t = StartMenu(30);
        t.Type(row.input);
        ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == row.highlightedRow; })) << Screen();
        t.Settle(std::chrono::milliseconds(300));
        EXPECT_EQ(HighlightedRow(t), row.highlightedRow) << "no notch doubled" << Screen();
        char first[32];
        std::snprintf(first, sizeof first, "Entry %02d", row.firstShown);
        EXPECT_NE(t.Row(6).find(first), std::string::npos) << Screen();
    }
}

TEST_F(E2eTest, WheelNotchesAfterEnterDoNotReachTheKeyPrompt) {
    PtyTerminal& t = StartMenu(30);
    t.Type("\r" + Notches(3, true));
    ASSERT_TRUE(t.WaitForText("Please press a key to return to the menu.")) << Screen();
    t.Settle(std::chrono::milliseconds(500));
    EXPECT_TRUE(t.Contains("Please press a key to return to the menu.")) << Screen();
    EXPECT_EQ(t.Row(1).substr(0, 6), "ran 01") << Screen();
}

// Keys typed while the left button is held on an entry are served first,
// each in its turn: Down moves on from the held entry, Enter runs the
// entry Down made current.
TEST_F(E2eTest, KeysTypedAheadWhileTheButtonIsHeldComeFirst) {
    PtyTerminal& t = StartMenu(30);
    WaitPastDoubleClick();
    t.Mouse(0, 12, 10, false); // held on entry 5
    ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 10; })) << Screen();
    t.Type(std::string(kDown) + "\r");
    ASSERT_TRUE(t.WaitForText("Please press a key to return to the menu.")) << Screen();
    EXPECT_EQ(t.Row(1).substr(0, 6), "ran 06") << Screen();
}

TEST_F(E2eTest, DescriptionControlBytesShowAsGlyphs) {
    WriteFile("Z7MENU.CFG", MenuFile({"Esc\x1b[31mBel\x07"
                                      "Ctl\x01\x02\x7f\x08\x09"
                                      "End",
                                      "echo x"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("End")) << Screen();
    std::string row = t.Row(6);
    EXPECT_NE(row.find("Esc←[31mBel•Ctl☺☻⌂◘○End"), std::string::npos) << Screen();
    // No byte of the file reached the terminal as a control: the colours
    // after the escape are the entry's.
    ScreenCell after = t.Cell(6, 8 + 5);
    EXPECT_EQ(after.foreground.Text(), "9");
    EXPECT_EQ(after.background.Text(), "0");
}

TEST_F(E2eTest, MenuFileWithLineFeedsAloneIsReadAsLines) {
    WriteFile("Z7MENU.CFG", "First\necho one\nSecond\necho two\n");
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Second")) << Screen();
    EXPECT_NE(t.Row(6).find("First"), std::string::npos) << Screen();
    EXPECT_NE(t.Row(7).find("Second"), std::string::npos) << Screen();
}

TEST_F(E2eTest, SmallTerminalShowsAMessageAndThePageComesBack) {
    PtyTerminal& t = StartMenu(30);
    t.Resize(20, 60);
    ASSERT_TRUE(t.WaitForText("at least 80 x 24")) << Screen();
    EXPECT_FALSE(t.Contains("Z7 Menu System")) << Screen();
    EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_NONE);
    // Keys typed while the page cannot be seen do nothing.
    t.Type("\x1b[B\x1b[B\r");
    ASSERT_TRUE(t.WaitInputRead()) << Screen();

    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
    EXPECT_EQ(ScreenRows(t, 22), Numbered(MenuRows(1, 30)));
    EXPECT_EQ(HighlightedRow(t), 6);
    EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_MOVE);
}

TEST_F(E2eTest, ContinuedAfterAStopThePageIsRepaintedWhole) {
    PtyTerminal& t = StartMenu(30);
    t.Signal(SIGSTOP);
    // What a shell might write meanwhile.
    t.Scribble("\x1b[H\x1b[2J[1]+  Stopped   z7menu\r\n$ ");
    t.Signal(SIGCONT);
    ASSERT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
    EXPECT_EQ(ScreenRows(t, 22), Numbered(MenuRows(1, 30)));
}

} // namespace
} // namespace z7e2e
