// Commands run from the menu: their output on the terminal, the key prompt,
// the reloaded menu, the interpreter's arguments, taller terminals.
#include <filesystem>
#include <string>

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

TEST_F(E2eTest, CommandOutputOnATallerTerminalScrollsWithinThePage) {
    WriteFile("Z7MENU.CFG", MenuFile({"Count", "seq 1 40"}));
    LaunchOptions options;
    options.rows = 30;
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Count")) << Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    // 40 lines in rows 1 to 25: 17 to 40 on rows 1 to 24, the prompt over 39.
    EXPECT_EQ(t.Row(1).substr(0, 3), "17 ") << Screen();
    EXPECT_EQ(t.Row(24).substr(0, 3), "40 ") << Screen();
    EXPECT_EQ(t.Row(23).substr(0, 4 + 6), "39  Please") << Screen();
    for (int row = 26; row <= 30; ++row)
        EXPECT_EQ(t.Row(row), std::string(80, ' ')) << row << Screen();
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
