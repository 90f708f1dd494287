// The terminal's cursor, which screen readers and braille displays follow:
// on the menu it stands, hidden, at the first cell of the current entry's
// highlight (row 6 + its line, column 8) whenever the menu waits; at the
// key prompt after its text. Read through libvterm, and through tmux as a
// second terminal.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"
#include "tests/e2e/harness/tmux_pane.h"

namespace z7e2e {
namespace {

constexpr const char* kDown = "\x1b[B";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kEnd = "\x1b[F";
constexpr const char* kPrompt = "Please press a key to return to the menu.";

// `count` glyphs of a row from a column.
std::string TextAt(const PtyTerminal& t, int row, int column, int count) {
    std::string s;
    for (int c = column; c < column + count && c <= t.Columns(); ++c)
        s += t.Cell(row, c).glyph;
    return s;
}

std::string EntryName(int entry) {
    char name[16];
    std::snprintf(name, sizeof name, "Entry %02d", entry);
    return name;
}

std::string Where(const std::pair<int, int>& at) {
    return "cursor row " + std::to_string(at.first) + " column " + std::to_string(at.second);
}

// One step of a session on the menu of 30 entries and where the cursor
// then stands: on an entry's row (its name read there, its row
// highlighted) or, with no entry, at the key prompt's end.
struct Step {
    const char* name;
    std::function<void(PtyTerminal&)> act;
    int row, column;
    int entry; // 0: not on the menu
};

void Check(PtyTerminal& t, const Step& step, const std::string& screen) {
    SCOPED_TRACE(step.name);
    std::pair<int, int> want{step.row, step.column};
    auto there = [&] {
        return t.CursorPosition() == want && (step.entry == 0 || HighlightedRow(t) == step.row);
    };
    ASSERT_TRUE(t.WaitFor(there)) << Where(t.CursorPosition()) << screen << t.Picture();
    t.WaitInputRead();
    EXPECT_EQ(t.CursorPosition(), want) << "and there it stays";
    EXPECT_FALSE(t.CursorVisible());
    if (step.entry != 0) {
        EXPECT_EQ(TextAt(t, step.row, step.column, 8), EntryName(step.entry));
    }
}

TEST_F(E2eTest, TheCursorStandsOnTheCurrentEntryAfterKeysClicksNotchesACommandAndResizes) {
    PtyTerminal& t = StartMenu(30);
    const Step steps[] = {
        {"at start", [](PtyTerminal&) {}, 6, 8, 1},
        {"Down", [](PtyTerminal& term) { term.Type(kDown); }, 7, 8, 2},
        {"Down", [](PtyTerminal& term) { term.Type(kDown); }, 8, 8, 3},
        {"Up", [](PtyTerminal& term) { term.Type(kUp); }, 7, 8, 2},
        {"End", [](PtyTerminal& term) { term.Type(kEnd); }, 20, 8, 30},
        {"Home", [](PtyTerminal& term) { term.Type(kHome); }, 6, 8, 1},
        {"a click on row 11", [](PtyTerminal& term) { term.Click(12, 11); }, 11, 8, 6},
        {"a wheel notch down", [](PtyTerminal& term) { term.Mouse(65, 30, 15, false); }, 12, 8, 7},
        {"a wheel notch up", [](PtyTerminal& term) { term.Mouse(64, 30, 15, false); }, 11, 8, 6},
        {"a key that rings the bell", [](PtyTerminal& term) { term.Type("x"); }, 11, 8, 6},
        {"Enter: the key prompt, after its text",
         [](PtyTerminal& term) {
             term.Type("\r");
             ASSERT_TRUE(term.WaitForText(kPrompt));
         },
         23, 46, 0},
        {"a key: the menu back", [](PtyTerminal& term) { term.Type(" "); }, 11, 8, 6},
        {"a resize to 30 x 100", [](PtyTerminal& term) { term.Resize(30, 100); }, 11, 8, 6},
        {"back to 25 x 80", [](PtyTerminal& term) { term.Resize(25, 80); }, 11, 8, 6},
        {"Down after the resizes", [](PtyTerminal& term) { term.Type(kDown); }, 12, 8, 7},
    };
    for (const Step& step : steps) {
        step.act(t);
        Check(t, step, Screen());
        if (HasFatalFailure())
            return;
    }
}

// Ctrl-Z under a shell with job control stops the menu; the shell's prompt
// shows its own cursor; fg brings the page back with the cursor, hidden
// again, on the current entry.
TEST_F(E2eTest, AfterCtrlZAndFgTheCursorIsBackOnTheCurrentEntry) {
    if (std::system("command -v bash >/dev/null") != 0)
        GTEST_SKIP() << "bash is missing";
    WriteFile("Z7MENU.CFG", NumberedMenu(30));
    ASSERT_TRUE(StartUnderShell("Entry 01")) << Screen();
    PtyTerminal& t = terminal();
    t.Type(std::string(kDown) + kDown);
    Check(t, {"Down twice", nullptr, 8, 8, 3}, Screen());
    t.Type("\x1a");
    ASSERT_TRUE(t.WaitForText("Stopped")) << t.Picture();
    EXPECT_TRUE(t.CursorVisible()) << "the shell's cursor";
    t.Type("fg\r");
    Check(t, {"fg", nullptr, 8, 8, 3}, Screen());
    t.Type(kDown);
    Check(t, {"Down after fg", nullptr, 9, 8, 4}, Screen());
    t.Type("\x1b");
    ASSERT_TRUE(t.WaitForText("$ ")) << t.Picture();
    t.Type("exit\r");
    EXPECT_TRUE(t.WaitExit()) << t.Picture();
}

// The cursor moves only when the current entry changes: a key that changes
// nothing sends nothing, the bell sends the bell alone, and a Down sends
// two rows' colours and one short move.
TEST_F(E2eTest, TheCursorCostsNoOutputWhenNothingChanges) {
    PtyTerminal& t = StartMenu(30);
    ASSERT_TRUE(t.WaitInputRead());
    t.MarkOutput();
    t.Type(kHome); // on entry 1 already: a redraw of the same rows
    ASSERT_TRUE(t.WaitInputRead());
    EXPECT_EQ(t.OutputSinceMark(), "");
    t.Type("x");
    ASSERT_TRUE(t.WaitFor([&] { return !t.OutputSinceMark().empty(); }));
    ASSERT_TRUE(t.WaitInputRead());
    EXPECT_EQ(t.OutputSinceMark(), "\a") << "the screen drawn again is the same";
    t.MarkOutput();
    t.Type(kDown);
    ASSERT_TRUE(t.WaitFor([&] { return t.CursorPosition() == std::pair{7, 8}; }));
    EXPECT_LE(t.OutputSinceMark().size(), 120u) << t.OutputSinceMark();
}

// tmux as the terminal, its own reading of the pane: the cursor's place and
// the text from it, as a screen reader in tmux would read them.
TEST_F(E2eTest, ReadThroughTmuxTheCursorIsOnTheCurrentEntry) {
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is missing";
    if (std::system("command -v bash >/dev/null") != 0)
        GTEST_SKIP() << "bash is missing";
    WriteFile("Z7MENU.CFG", NumberedMenu(30));
    TmuxPane pane(std::string("PS1='$ ' Z7MENU='") + ProgramPath() +
                      "' exec bash --norc --noprofile -i",
                  Directory());
    ASSERT_TRUE(pane.WaitForText("$")) << pane.Picture();
    pane.Keys({"\"$Z7MENU\""}, true);
    pane.Keys({"Enter"});
    ASSERT_TRUE(pane.WaitForText("Entry 01")) << pane.Picture();
    struct TmuxStep {
        const char* name;
        std::function<void()> act;
        int row, column;
        std::string read; // what the pane holds from the cursor on
    };
    const TmuxStep steps[] = {
        {"at start", [] {}, 6, 8, "Entry 01"},
        {"Down", [&] { pane.Keys({"Down"}); }, 7, 8, "Entry 02"},
        {"End", [&] { pane.Keys({"End"}); }, 20, 8, "Entry 30"},
        {"Up", [&] { pane.Keys({"Up"}); }, 19, 8, "Entry 29"},
        {"a click on row 10", [&] { pane.Keys({"\x1b[<0;12;10M\x1b[<0;12;10m"}, true); }, 10, 8,
         "Entry 20"},
        {"a wheel notch down", [&] { pane.Keys({"\x1b[<65;30;15M"}, true); }, 11, 8, "Entry 21"},
        {"Enter: the key prompt, after its text",
         [&] {
             pane.Keys({"Enter"});
             ASSERT_TRUE(pane.WaitForText(kPrompt));
         },
         23, 46, ""},
        {"a key: the menu back", [&] { pane.Keys({"Space"}); }, 11, 8, "Entry 21"},
        {"a resize to 30 x 100", [&] { pane.Resize(30, 100); }, 11, 8, "Entry 21"},
        {"back to 25 x 80", [&] { pane.Resize(25, 80); }, 11, 8, "Entry 21"},
        {"Ctrl-Z and fg",
         [&] {
             pane.Keys({"C-z"});
             ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.Picture();
             pane.Keys({"fg", "Enter"});
         },
         11, 8, "Entry 21"},
    };
    for (const TmuxStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        if (HasFatalFailure())
            return;
        std::pair<int, int> want{step.row, step.column};
        auto there = [&] {
            return pane.Cursor() == want &&
                   pane.AtCursor().substr(0, step.read.size()) == step.read;
        };
        ASSERT_TRUE(pane.WaitFor(there)) << pane.Picture();
        EXPECT_FALSE(pane.CursorVisible());
        EXPECT_EQ(pane.AtCursor().substr(0, step.read.size()), step.read);
    }
    pane.Keys({"Escape"});
}

} // namespace
} // namespace z7e2e
