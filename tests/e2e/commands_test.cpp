// Commands run from the menu: their output on the terminal, the key prompt,
// the reloaded menu, the interpreter's arguments, taller terminals.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

// 41 characters long. Behind four blanks it takes columns 5 to 45 of row 23, and the tests' row
// arithmetic counts on that length.
constexpr const char* kPrompt = "Please press a key to return to the menu.";

TEST_F(E2eTest, CommandOutputStaysAboveTheKeyPrompt) {
    WriteFile("Z7MENU.CFG", MenuFile({"Two lines", "echo first line; echo second line"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Two lines")) << Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    // The blanks at the end belong to the check: "first line" has 10 characters, so columns 11 and
    // 12 must be empty of anything left from the menu.
    EXPECT_EQ(t.Row(1).substr(0, 12), "first line  ") << Screen();
    EXPECT_EQ(t.Row(2).substr(0, 12), "second line ") << Screen();
    // The whole row is compared: 4 blanks, the prompt's 41 characters and 35 blanks make 80, so a
    // leftover anywhere on the row fails.
    EXPECT_EQ(t.Row(23), "    " + std::string(kPrompt) + std::string(80 - 4 - 41, ' ')) << Screen();
    EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_NONE);
}

TEST_F(E2eTest, KeyPromptWipesTheCommandsTextOnRow23) {
    // The command writes 80 X's on row 23 and takes the cursor home, so its
    // output ends at the top: the prompt's 74 blanks clear columns 5 to 78,
    // the rest stays as the command left it.
    WriteFile("Z7MENU.CFG",
              MenuFile({"Row 23", "printf '\\033[23;1H%s\\033[H' " + std::string(80, 'X')}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Row 23")) << Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    // 4 X's, 41 characters of prompt, 33 blanks and 2 X's make 80. The prompt and its blanks
    // together are the 74 columns wiped.
    EXPECT_EQ(t.Row(23), "XXXX" + std::string(kPrompt) + std::string(33, ' ') + "XX") << Screen();
}

TEST_F(E2eTest, ReloadedMenuKeepsTheEntryJustRunCurrent) {
    // The command rewrites the menu file: the menu after it is the new one.
    std::string rewrite = "printf 'New A\\r\\necho a\\r\\nNew B\\r\\necho b\\r\\nNew C\\r\\necho "
                          "c\\r\\n' > Z7MENU.CFG";
    WriteFile("Z7MENU.CFG", MenuFile({"Old A", "echo a", "Old B", "echo b", "Old C", rewrite}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Old C")) << Screen();
    // Two Downs and Enter in one write: the current entry goes from 1 to 3, whose command is the
    // rewrite.
    t.Type("\x1b[B\x1b[B\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    t.Type("x");
    ASSERT_TRUE(t.WaitForText("New C")) << Screen();
    // Entry 1 is on row 6, so entry 3 is on row 8. The position is kept although each entry's text
    // has changed.
    EXPECT_EQ(HighlightedRow(t), 8) << Screen();
    // Text from the old file would mean that the menu was drawn again without reading the file
    // again.
    EXPECT_FALSE(t.Contains("Old")) << Screen();
    EXPECT_FALSE(t.Contains(kPrompt)) << Screen();
}

TEST_F(E2eTest, InterpreterGetsDashCAndTheCommandLineAsOneArgument) {
    struct Row {
        const char* name;
        const char* comspec; // null: not set
        std::string expected;
    };
    // The recorder puts each argument in brackets, so two pairs mean exactly two arguments, and
    // the double blanks show that nobody split the line on the way. With /bin/sh the shell itself
    // splits it, and echo joins the words with one blank. The exit status 3 must not keep the key
    // prompt from coming.
    const Row rows[] = {
        {"COMSPEC", "./record.sh", "[-c][echo  two  blanks; exit 3]"},
        {"no COMSPEC: /bin/sh", nullptr, "two blanks"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("record.sh", "#!/bin/sh\nprintf '[%s]' \"$@\" > args.txt\n");
        WriteFile("Z7MENU.CFG", MenuFile({"Record", "echo  two  blanks; exit 3"}));
        // COMSPEC names the script itself, so it needs the execute permission to be started.
        std::filesystem::permissions(Directory() + "/record.sh", std::filesystem::perms::owner_all);
        LaunchOptions options;
        if (row.comspec)
            options.environment = {{"COMSPEC", row.comspec}};
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText("Record")) << Screen();
        t.Type("\r");
        ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
        // The recorder writes to a file and leaves the screen empty; the real shell's echo is read
        // from row 1, where "two blanks" takes 10 columns.
        if (row.comspec)
            EXPECT_EQ(ReadFile("args.txt"), row.expected);
        else
            EXPECT_EQ(t.Row(1).substr(0, 10), row.expected) << Screen();
        t.Type("\x1b"); // any key: back to the menu
        ASSERT_TRUE(t.WaitForText("Record")) << Screen();
    }
}

// The lines `from` to `to` of seq's output.
std::vector<std::string> Lines(int from, int to) {
    std::vector<std::string> lines;
    // Both ends are included: Lines(2, 4) gives "2", "3" and "4". With `to` below `from` the
    // result is empty.
    for (int line = from; line <= to; ++line)
        lines.push_back(std::to_string(line));
    return lines;
}

// A command has the whole terminal; afterwards the output's last line is on
// row 22 at most, above the prompt's two rows, and what went up from there is
// in the terminal's scrollback.
TEST_F(E2eTest, LongOutputOnATallerTerminalEndsOnRow22WithTheRestInTheScrollback) {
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
        // The last 22 lines on rows 1 to 22, the prompt on row 23 below them.
        int first = row.lines - 21;
        // With 40 lines `first` is 19, so rows 1 to 22 hold 19 to 40; with 60 lines they hold 39
        // to 60.
        for (int r = 1; r <= 22; ++r) {
            std::string line = std::to_string(first + r - 1);
            EXPECT_EQ(t.Row(r), line + std::string(80 - line.size(), ' ')) << r << Screen();
        }
        EXPECT_EQ(t.Row(23).substr(0, 10), "    Please") << Screen();
        // The rows below the prompt exist only on a terminal taller than 23 rows, and the
        // command's output must be gone from them too.
        for (int r = 24; r <= row.rows; ++r)
            EXPECT_EQ(t.Row(r), std::string(80, ' ')) << r << Screen();
        // What comes before the visible lines: 1 to 18 of 40, or 1 to 38 of 60.
        std::vector<std::string> above = Lines(1, first - 1);
        const std::vector<std::string>& scrollback = t.Scrollback();
        // This has to stop the test: with fewer lines than expected, the iterator below would
        // start before the beginning of the scrollback. Only the end is compared, so older lines
        // above it do no harm.
        ASSERT_GE(scrollback.size(), above.size());
        EXPECT_EQ(std::vector<std::string>(scrollback.end() - static_cast<long>(above.size()),
                                           scrollback.end()),
                  above);
    }
}

TEST_F(E2eTest, OutputEndsAboveTheKeyPromptOnEverySize) {
    const std::string last = "this-is-the-last-line-of-a-long-output-that-matters";
    struct Row {
        const char* name;
        int rows;
        std::string command;
        std::vector<std::string> expected; // from row 1 to row 22; then the prompt
    };
    // Takes the lines by value, so the caller's list stays as it was and the longer copy is
    // returned.
    auto with = [](std::vector<std::string> lines, const std::string& more) {
        lines.push_back(more);
        return lines;
    };
    // 21 empty rows and then the text, which puts it on row 22: the command wrote it on row 23,
    // where the prompt has to go.
    std::vector<std::string> onRow22(21);
    onRow22.push_back("row-23");
    const std::string longCommand = "seq 1 30; echo " + last;
    const Row rows[] = {
        {"a short output stays at the top", 40, "echo one; echo two", {"one", "two"}},
        {"a short output on 24 rows stays at the top", 24, "echo one; echo two", {"one", "two"}},
        {"23 lines on 24 rows: the 23rd above the prompt", 24, "seq 1 23", Lines(2, 23)},
        {"22 lines on 24 rows stay", 24, "seq 1 22", Lines(1, 22)},
        {"a long output on 24 rows", 24, longCommand, with(Lines(10, 30), last)},
        {"the same on 25 rows", 25, longCommand, with(Lines(10, 30), last)},
        {"the same on 40 rows", 40, "seq 1 49; echo " + last, with(Lines(29, 49), last)},
        {"an unfinished last line on 24 rows", 24, "seq 1 30; printf tail",
         with(Lines(10, 30), "tail")},
        {"an unfinished last line on 40 rows", 40, "seq 1 50; printf tail",
         with(Lines(30, 50), "tail")},
        {"a line left on row 23 goes up a row", 24, "printf '\\033[23;1Hrow-23'", onRow22},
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
        std::vector<std::string> picture = row.expected;
        // Builds the full screen: the expected lines filled up with empty rows to 22, the prompt
        // as row 23, then empty rows to the terminal's height. An empty string is compared as 80
        // blanks, so stray text on any row fails.
        picture.resize(22);
        picture.push_back("    " + std::string(kPrompt));
        picture.resize(static_cast<size_t>(row.rows));
        for (size_t r = 0; r < picture.size(); ++r) {
            const std::string& text = picture[r];
            // The subtraction is unsigned, so a text in the table must not be longer than 80
            // characters.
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
    // Ctrl-C must not be typed before the command runs, because on the menu it ends the program.
    // The entry's "Sleep" has a capital and does not satisfy this wait.
    ASSERT_TRUE(t.WaitForText("sleeping")) << Screen();
    t.Type("\x03"); // the terminal's Ctrl-C: SIGINT to the command
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    // "woke" would mean that the command line went on after the sleep instead of being interrupted
    // as a whole.
    EXPECT_FALSE(t.Contains("woke")) << Screen();
    EXPECT_TRUE(t.Running());
}

} // namespace
} // namespace z7e2e
