// Commands run from the menu: their output on the terminal, the key prompt,
// the reloaded menu, the interpreter's arguments, taller terminals.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

constexpr const char* kPrompt = "Please press a key to return to the menu.";

TEST_F(E2eTest, CommandOutputStaysAboveTheKeyPrompt) {
    WriteFile("Z7MENU.CFG", MenuFile({"Two lines", "echo first line; echo second line"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Two lines")) << Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    EXPECT_EQ(t.Row(1).substr(0, 12), "first line  ") << Screen();
    EXPECT_EQ(t.Row(2).substr(0, 12), "second line ") << Screen();
    EXPECT_EQ(t.Row(23), "    " + std::string(kPrompt) + std::string(80 - 4 - 41, ' ')) << Screen();
    EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_NONE);
}

TEST_F(E2eTest, KeyPromptWipesTheCommandsTextOnRow23) {
    // The command writes 80 X's on row 23: the prompt's 74 blanks clear
    // columns 5 to 78, the rest stays as the command left it.
    WriteFile("Z7MENU.CFG", MenuFile({"Row 23", "printf '\\033[23;1H%s' " + std::string(80, 'X')}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Row 23")) << Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    EXPECT_EQ(t.Row(23), "XXXX" + std::string(kPrompt) + std::string(33, ' ') + "XX") << Screen();
}

TEST_F(E2eTest, ReloadedMenuKeepsTheEntryJustRunCurrent) {
    // The command rewrites the menu file: the menu after it is the new one.
    std::string rewrite = "printf 'New A\\r\\necho a\\r\\nNew B\\r\\necho b\\r\\nNew C\\r\\necho "
                          "c\\r\\n' > Z7MENU.CFG";
    WriteFile("Z7MENU.CFG", MenuFile({"Old A", "echo a", "Old B", "echo b", "Old C", rewrite}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Old C")) << Screen();
    t.Type("\x1b[B\x1b[B\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    t.Type("x");
    ASSERT_TRUE(t.WaitForText("New C")) << Screen();
    EXPECT_EQ(HighlightedRow(t), 8) << Screen();
    EXPECT_FALSE(t.Contains("Old")) << Screen();
    EXPECT_FALSE(t.Contains(kPrompt)) << Screen();
}

TEST_F(E2eTest, InterpreterGetsDashCAndTheCommandLineAsOneArgument) {
    struct Row {
        const char* name;
        const char* comspec; // null: not set
        std::string expected;
    };
    const Row rows[] = {
        {"COMSPEC", "./record.sh", "[-c][echo  two  blanks; exit 3]"},
        {"no COMSPEC: /bin/sh", nullptr, "two blanks"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("record.sh", "#!/bin/sh\nprintf '[%s]' \"$@\" > args.txt\n");
        WriteFile("Z7MENU.CFG", MenuFile({"Record", "echo  two  blanks; exit 3"}));
        std::filesystem::permissions(Directory() + "/record.sh", std::filesystem::perms::owner_all);
        LaunchOptions options;
        if (row.comspec)
            options.environment = {{"COMSPEC", row.comspec}};
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText("Record")) << Screen();
        t.Type("\r");
        ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
        if (row.comspec)
            EXPECT_EQ(ReadFile("args.txt"), row.expected);
        else
            EXPECT_EQ(t.Row(1).substr(0, 10), row.expected) << Screen();
        t.Type("\x1b"); // any key: back to the menu
        ASSERT_TRUE(t.WaitForText("Record")) << Screen();
    }
}

// A command has the whole terminal; afterwards the output's end is where
// the page expects it: its last line on row 24 at most, under the prompt's
// row, and what went up from there in the terminal's scrollback.
TEST_F(E2eTest, LongOutputOnATallerTerminalEndsOnRow24WithTheRestInTheScrollback) {
    struct Row {
        const char* name;
        int rows;
        int lines;
    };
    const Row rows[] = {
        {"40 lines on 30 rows", 30, 40},
        {"60 lines on 40 rows", 40, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", MenuFile({"Count", "seq 1 " + std::to_string(row.lines)}));
        LaunchOptions options;
        options.rows = row.rows;
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText("Count")) << Screen();
        t.Type("\r");
        ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
        // The last 24 lines on rows 1 to 24, the prompt over the one before the last.
        int first = row.lines - 23;
        for (int r = 1; r <= 24; ++r) {
            std::string line = std::to_string(first + r - 1);
            EXPECT_EQ(t.Row(r).substr(0, line.size() + 1), line + " ") << r << Screen();
        }
        EXPECT_EQ(t.Row(23).substr(std::to_string(row.lines - 1).size(), 6 + 2), "  Please")
            << Screen();
        for (int r = 25; r <= row.rows; ++r)
            EXPECT_EQ(t.Row(r), std::string(80, ' ')) << r << Screen();
        std::vector<std::string> above;
        for (int line = 1; line < first; ++line)
            above.push_back(std::to_string(line));
        const std::vector<std::string>& scrollback = t.Scrollback();
        ASSERT_GE(scrollback.size(), above.size());
        EXPECT_EQ(std::vector<std::string>(scrollback.end() - static_cast<long>(above.size()),
                                           scrollback.end()),
                  above);
    }
}

TEST_F(E2eTest, OutputEndsWhereTheCommandLeftTheCursor) {
    // The output's last line ends on row 24 at most, as on the PC's 25 rows;
    // an 80 x 24 terminal scrolls one row sooner, and its last line must still
    // end on row 24, whole, under the prompt.
    const std::string last = "this-is-the-last-line-of-a-long-output-that-matters";
    struct Row {
        const char* name;
        int rows;
        std::string command;
        std::vector<std::string> expected; // rows 1 to 24
    };
    std::vector<std::string> unfinished;
    for (int line = 28; line <= 49; ++line)
        unfinished.push_back(std::to_string(line));
    unfinished.push_back("50  " + std::string(kPrompt));
    unfinished.push_back("tail");
    std::vector<std::string> shortOutput = {"one", "two"};
    shortOutput.resize(22);
    shortOutput.push_back("    " + std::string(kPrompt));
    shortOutput.push_back("");
    std::vector<std::string> longOn24 = {""}, longOn25, unfinishedOn24;
    for (int line = 9; line <= 29; ++line)
        longOn24.push_back(std::to_string(line));
    for (int line = 8; line <= 29; ++line) {
        longOn25.push_back(std::to_string(line));
        unfinishedOn24.push_back(std::to_string(line));
    }
    for (std::vector<std::string>* picture : {&longOn24, &longOn25, &unfinishedOn24})
        picture->push_back("30  " + std::string(kPrompt));
    longOn24.push_back(last);
    longOn25.push_back(last);
    unfinishedOn24.push_back("tail");
    const std::string longCommand = "seq 1 30; echo " + last;
    const Row rows[] = {
        {"a short output stays at the top", 40, "echo one; echo two", shortOutput},
        {"an unfinished last line goes to row 24", 40, "seq 1 50; printf tail", unfinished},
        {"a long output on 24 rows moves down one", 24, longCommand, longOn24},
        {"the same on 25 rows", 25, longCommand, longOn25},
        {"a short output on 24 rows stays at the top", 24, "echo one; echo two", shortOutput},
        {"an unfinished last line on row 24 of 24 stays", 24, "seq 1 30; printf tail",
         unfinishedOn24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", MenuFile({"Run", row.command}));
        LaunchOptions options;
        options.rows = row.rows;
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText("Run")) << Screen();
        t.Type("\r");
        ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
        for (size_t r = 0; r < row.expected.size(); ++r) {
            const std::string& text = row.expected[r];
            EXPECT_EQ(t.Row(static_cast<int>(r) + 1), text + std::string(80 - text.size(), ' '))
                << r + 1 << Screen();
        }
        t.Type("x");
        EXPECT_TRUE(t.WaitForText("Please make your selection")) << Screen();
    }
}

TEST_F(E2eTest, InterruptGoesToTheCommandNotToTheMenu) {
    WriteFile("Z7MENU.CFG", MenuFile({"Sleep", "echo sleeping; sleep 20; echo woke"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Sleep")) << Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText("sleeping")) << Screen();
    t.Type("\x03"); // the terminal's Ctrl-C: SIGINT to the command
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    EXPECT_FALSE(t.Contains("woke")) << Screen();
    EXPECT_TRUE(t.Running());
}

} // namespace
} // namespace z7e2e
