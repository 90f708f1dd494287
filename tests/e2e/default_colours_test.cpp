// Terminals with a light theme: a page whose every cell is light grey on
// black (the cleared screen before a command, the key prompt, the page
// after the end) shows in the terminal's own colours; the menu screen and
// the help pages keep the PC's colours.
#include <csignal>
#include <functional>
#include <string>
#include <utility>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

constexpr const char* kPrompt = "Please press a key to return to the menu.";

// The cells from `from` (row, column) to the end of row `lastRow` that are
// not in the terminal's default colours, a few of them described. A blank's
// foreground counts too: a terminal draws its cursor over a blank in it.
std::string NotDefault(const PtyTerminal& t, std::pair<int, int> from = {1, 1}, int lastRow = 24) {
    std::string s;
    int count = 0;
    for (int row = from.first; row <= lastRow; ++row) {
        for (int column = row == from.first ? from.second : 1; column <= 80; ++column) {
            ScreenCell c = t.Cell(row, column);
            if (c.foreground.kind == Colour::Kind::Default &&
                c.background.kind == Colour::Kind::Default && !c.reverse && !c.bold &&
                !c.underline && !c.blink)
                continue;
            if (count++ < 4)
                s += "row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
                     c.foreground.Text() + " on " + c.background.Text() + "\n";
        }
    }
    return s;
}

TEST_F(E2eTest, PagesAllInLightGreyOnBlackShowInTheTerminalsColours) {
    struct Row {
        const char* name;
        std::string argument;
        std::function<bool(PtyTerminal&)> reach;
        bool defaultColours;
    };
    auto menu = [](PtyTerminal& t) { return t.WaitForText("Entry 02"); };
    const Row rows[] = {
        {"the menu screen keeps the PC's colours", "", menu, false},
        {"a help page keeps the PC's colours", "?",
         [](PtyTerminal& t) { return t.WaitForText("Z7Menu"); }, false},
        {"the cleared screen a command writes on, and the key prompt", "",
         [&](PtyTerminal& t) {
             if (!menu(t))
                 return false;
             t.Type("\r");
             return t.WaitForText(kPrompt) && t.Contains("ran 01");
         },
         true},
        {"the page after Esc", "",
         [&](PtyTerminal& t) {
             if (!menu(t))
                 return false;
             t.Type("\x1b");
             return t.WaitExit().has_value();
         },
         true},
        {"the page after Ctrl-C at the key prompt", "",
         [&](PtyTerminal& t) {
             if (!menu(t))
                 return false;
             t.Type("\r");
             if (!t.WaitForText(kPrompt))
                 return false;
             t.Type("\x03");
             return t.WaitExit().has_value();
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", NumberedMenu(3));
        LaunchOptions options;
        if (!row.argument.empty())
            options.arguments = {row.argument};
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(row.reach(t)) << Screen();
        if (row.defaultColours) {
            EXPECT_EQ(NotDefault(t), "") << Screen();
        } else {
            EXPECT_NE(NotDefault(t), "") << Screen();
            EXPECT_EQ(t.Cell(1, 1).background.kind, Colour::Kind::Indexed);
        }
    }
}

// Every way the program ends leaves the terminal's pen reset and the rows
// from the cursor down in the terminal's own colours, whatever the page or
// the terminal showed there; what the shell writes next is in them too.
TEST_F(E2eTest, EveryEndLeavesTheTerminalsColoursFromTheCursorDown) {
    struct Row {
        const char* name;
        std::string menu;         // the menu file's lines, or empty: none
        int rows;                 // the terminal's
        std::string before;       // keys that take the program to the place
        const char* waitFor;      // the text that shows the place
        std::string end;          // keys that end it; empty: SIGTERM
        std::string shellCommand; // empty: the program itself
    };
    const std::string numbered = NumberedMenu(3);
    const std::string longCommand = MenuFile({"Long", "echo " + std::string(130, 'x')});
    // A terminal whose screen an earlier program left in blue.
    const std::string blueScreen = "printf '\\033[44m\\033[2J\\033[Hearlier\\033[0m\\n'; ";
    const Row rows[] = {
        {"Esc", numbered, 25, "", "Entry 01", "\x1b", ""},
        {"Ctrl-C on the menu", numbered, 25, "", "Entry 01", "\x03", ""},
        {"Ctrl-C at the key prompt", numbered, 25, "\r", kPrompt, "\x03", ""},
        {"the odd-line block", MenuFile({"One", "echo one", "Odd"}), 25, "", nullptr, "", ""},
        {"the missing-file message", "", 25, "", nullptr, "",
         blueScreen + "exec \"$Z7MENU\" nosuch.cfg"},
        {"a fatal error", longCommand, 25, "\r", "Hit any key", "x", ""},
        {"SIGTERM on the menu", numbered, 25, "", "Entry 01", "", ""},
        {"SIGTERM on the menu of 30 rows", numbered, 30, "", "Entry 01", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.menu.empty())
            WriteFile("Z7MENU.CFG", row.menu);
        LaunchOptions options;
        options.rows = row.rows;
        options.shellCommand = row.shellCommand;
        PtyTerminal& t = Start(options);
        if (row.waitFor) {
            ASSERT_TRUE(t.WaitForText("Please make your selection")) << Screen();
            t.Type(row.before);
            ASSERT_TRUE(t.WaitForText(row.waitFor)) << Screen();
            if (row.end.empty())
                t.Signal(SIGTERM);
            else
                t.Type(row.end);
        }
        ASSERT_TRUE(t.WaitExit()) << Screen();
        std::pair<int, int> cursor = t.CursorPosition();
        EXPECT_EQ(NotDefault(t, cursor, t.Rows()), "") << Screen();
        // The shell's prompt, as it comes after the program.
        t.Scribble("$ ls\r\n");
        EXPECT_EQ(NotDefault(t, cursor, t.Rows()), "") << Screen();
    }
}

} // namespace
} // namespace z7e2e
