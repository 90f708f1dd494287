// Terminals with a light theme: a page whose every cell is light grey on
// black (the cleared screen before a command, the key prompt, the page
// after the end) shows in the terminal's own colours; the menu screen and
// the help pages keep the PC's colours.
#include <functional>
#include <string>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

constexpr const char* kPrompt = "Please press a key to return to the menu.";

// The cells of rows 1 to 24 that are not in the terminal's default colours,
// a few of them described.
std::string NotDefault(const PtyTerminal& t) {
    std::string s;
    int count = 0;
    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ScreenCell c = t.Cell(row, column);
            bool foreground = c.glyph == " " || c.foreground.kind == Colour::Kind::Default;
            if (foreground && c.background.kind == Colour::Kind::Default && !c.reverse)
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

} // namespace
} // namespace z7e2e
