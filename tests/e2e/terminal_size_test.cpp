// Terminals of 80 x 24, the default size of most terminals: the program
// never writes row 25 of its page, so such a terminal shows all of it and
// works as one of 25 rows does. Smaller terminals show a message until they
// are made large enough.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

constexpr const char* kPrompt = "Please press a key to return to the menu.";

std::string Rows(const PtyTerminal& t, int from, int to) {
    std::string s;
    for (int row = from; row <= to; ++row)
        s += t.Row(row) + "|\n";
    return s;
}

bool ShowsMenu(const PtyTerminal& t) {
    return t.Row(4).find("╔") != std::string::npos;
}

class TerminalSizeTest : public E2eTest {
protected:
    // Starts the program on a terminal of `rows` rows; `reach` takes it to
    // the screen under test and says when that shows.
    PtyTerminal& StartOn(int rows, const std::vector<std::string>& arguments,
                         const std::function<bool(PtyTerminal&)>& reach) {
        LaunchOptions options;
        options.rows = rows;
        options.arguments = arguments;
        PtyTerminal& t = Start(options);
        EXPECT_TRUE(reach(t)) << Screen();
        return t;
    }
};

// Each screen of the program on 80 x 24 is rows 1 to 24 of the same screen
// on 80 x 25, glyphs and colours, and works the same.
TEST_F(TerminalSizeTest, EightyByTwentyFourShowsEveryScreenWhole) {
    struct Row {
        const char* name;
        std::string menu;
        std::vector<std::string> arguments;
        std::function<bool(PtyTerminal&)> reach;
    };
    auto text = [](const char* wanted) {
        return [wanted](PtyTerminal& t) { return t.WaitForText(wanted); };
    };
    const std::string echo125 = "echo ran #" + std::string(115, 'x');
    const Row rows[] = {
        {"the menu", NumberedMenu(30), {}, text("Entry 15")},
        {"row 24 of the menu: the message of a long menu",
         NumberedMenu(501),
         {},
         text("Only the first 500 entries")},
        {"a click makes an entry current",
         NumberedMenu(30),
         {},
         [](PtyTerminal& t) {
             if (!t.WaitForText("Entry 15"))
                 return false;
             WaitPastDoubleClick();
             t.Click(20, 9);
             return t.WaitFor([&] { return HighlightedRow(t) == 9; });
         }},
        {"the wheel moves the highlight",
         NumberedMenu(30),
         {},
         [](PtyTerminal& t) {
             if (!t.WaitForText("Entry 15"))
                 return false;
             t.Mouse(65, 20, 10, false);
             return t.WaitFor([&] { return HighlightedRow(t) == 7; });
         }},
        // (An output that scrolls the terminal ends one row higher on 24
        // rows, so that its last line, not the one before, is under the
        // prompt's row 23.)
        {"a command's output and the key prompt",
         MenuFile({"Count", "seq 1 5"}),
         {},
         [](PtyTerminal& t) {
             if (!t.WaitForText("Count"))
                 return false;
             t.Type("\r");
             return t.WaitForText(kPrompt);
         }},
        {"the menu again after a command",
         MenuFile({"Count", "seq 1 30", "Other", "echo"}),
         {},
         [](PtyTerminal& t) {
             if (!t.WaitForText("Count"))
                 return false;
             t.Type("\r");
             if (!t.WaitForText(kPrompt))
                 return false;
             t.Type(" ");
             return t.WaitFor([&] { return ShowsMenu(t) && t.Contains("Other"); });
         }},
        {"a help page", "", {"?"}, text("Z7Menu")},
        {"the last help page",
         "",
         {"?"},
         [](PtyTerminal& t) {
             if (!t.WaitForText("Z7Menu"))
                 return false;
             t.Type(" ");
             if (!t.WaitForText("The format for the data file"))
                 return false;
             t.Type(" ");
             return t.WaitForText("Z7Menu is free software.");
         }},
        {"the odd-line block", MenuFile({"One", "echo", "Three"}), {}, text("I hope this helps.")},
        {"a fatal error report",
         MenuFile({"Long", echo125}),
         {},
         [](PtyTerminal& t) {
             if (!t.WaitForText("Long"))
                 return false;
             t.Type("\r");
             return t.WaitForText("Hit any key");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string wanted, wantedColours;
        {
            WriteFile("Z7MENU.CFG", row.menu);
            PtyTerminal& t = StartOn(25, row.arguments, row.reach);
            wanted = Rows(t, 1, 24);
            wantedColours = AttributePicture(t, 1, 24);
            EXPECT_EQ(t.Row(25), std::string(80, ' ')) << "row 25 holds nothing" << Screen();
        }
        WriteFile("Z7MENU.CFG", row.menu);
        PtyTerminal& t = StartOn(24, row.arguments, row.reach);
        EXPECT_EQ(Rows(t, 1, 24), wanted);
        EXPECT_EQ(AttributePicture(t, 1, 24), wantedColours);
    }
}

TEST_F(TerminalSizeTest, EscOnEightyByTwentyFourLeavesAsOnTwentyFiveRows) {
    WriteFile("Z7MENU.CFG", NumberedMenu(3));
    PtyTerminal& t =
        StartOn(24, {}, [](PtyTerminal& shown) { return shown.WaitForText("Entry 03"); });
    t.Type("\x1b");
    std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status) << Screen();
    EXPECT_EQ(*status, 0);
    std::string blank;
    for (int row = 1; row <= 24; ++row)
        blank += std::string(80, ' ') + "|\n";
    EXPECT_EQ(Rows(t, 1, 24), blank);
    EXPECT_EQ(t.CursorPosition(), std::make_pair(1, 1));
}

// Below 80 x 24 the page cannot show: a message says what to do, wrapped at
// blanks to the terminal's width, and that Ctrl-C leaves.
TEST_F(TerminalSizeTest, SmallerTerminalsShowWhatToDoWrappedAtBlanks) {
    struct Row {
        const char* name;
        int rows, columns;
        std::vector<std::string> lines; // the message's first rows
    };
    const Row rows[] = {
        {"one row short",
         23,
         80,
         {"Please make the terminal at least 80 x 24 to show the menu.", "It is now 80 x 23.",
          "Ctrl-C leaves the menu."}},
        {"one column short",
         24,
         79,
         {"Please make the terminal at least 80 x 24 to show the menu.", "It is now 79 x 24.",
          "Ctrl-C leaves the menu."}},
        {"narrow",
         12,
         36,
         {"Please make the terminal at least", "80 x 24 to show the menu.", "It is now 36 x 12.",
          "Ctrl-C leaves the menu."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", NumberedMenu(30));
        LaunchOptions options;
        options.rows = row.rows;
        options.columns = row.columns;
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText("Ctrl-C leaves the menu.")) << Screen();
        for (size_t i = 0; i < row.lines.size(); ++i) {
            std::string shown = t.Row(static_cast<int>(i) + 1);
            EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), row.lines[i]) << Screen();
        }
        EXPECT_FALSE(t.Contains("Entry 01")) << Screen();
        t.Type("\x03");
        std::optional<int> status = t.WaitExit();
        ASSERT_TRUE(status) << Screen();
        EXPECT_EQ(*status, 0);
    }
}

} // namespace
} // namespace z7e2e
