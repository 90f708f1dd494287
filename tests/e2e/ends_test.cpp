// The ways the program ends, and what it leaves on the terminal: Esc,
// Ctrl-C, signals, the menu file's two messages, the help pages, and
// terminals it cannot run on.
#include <csignal>
#include <string>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

constexpr const char* kPrompt = "Please press a key to return to the menu.";

// The terminal as the program found it: modes, cursor, colours, mouse.
void ExpectRestored(PtyTerminal& t) {
    // Compared with the modes from before the program ran, not with fixed values; on a failure
    // both sets are printed.
    EXPECT_TRUE(SameModes(t.CurrentModes(), t.InitialModes()))
        << DescribeModes(t.CurrentModes()) << " / " << DescribeModes(t.InitialModes());
    EXPECT_TRUE(t.CursorVisible());
    // With mouse reporting left on, the terminal would send each click to the shell as typed
    // characters.
    EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_NONE);
    // Colours back to the terminal's own.
    EXPECT_NE(t.Output().rfind("\x1b[0m"), std::string::npos);
}

bool TextAreaBlank(const PtyTerminal& t) {
    // Looks at rows 1 to 24 only, and a row counts as blank only if it is exactly 80 blanks, so
    // this is for terminals of 80 columns.
    for (int row = 1; row <= 24; ++row)
        if (t.Row(row) != std::string(80, ' '))
            return false;
    return true;
}

TEST_F(E2eTest, EscClearsThePageAndEndsWithStatus0) {
    PtyTerminal& t = StartMenu(30);
    t.Type("\x1b");
    std::optional<int> status = t.WaitExit();
    // The status is empty if the program did not end, so this must stop the test before the value
    // is read.
    ASSERT_TRUE(status) << Screen();
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(TextAreaBlank(t)) << Screen();
    // The page is cleared and the cursor is at the top left, where the shell's prompt then goes.
    EXPECT_EQ(t.CursorPosition(), std::make_pair(1, 1));
    ExpectRestored(t);
}

TEST_F(E2eTest, CtrlCEndsTheProgramWhereverItIsAsEscDoes) {
    struct Row {
        const char* name;
        std::string argument;
        std::string before; // keys that take the program to the place
        const char* waitFor;
    };
    const Row rows[] = {
        {"on the menu", "", "", "Entry 01"},
        {"at the key prompt", "", "\r", kPrompt},
        {"on a help page", "?", "", "Z7Menu v1.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchOptions options;
        if (!row.argument.empty())
            options.arguments = {row.argument};
        WriteFile("Z7MENU.CFG", NumberedMenu(3));
        PtyTerminal& t = Start(options);
        // Without an argument the menu must be up before the keys in `before` are typed. The help
        // page has no menu in front of it, so its own text is waited for at once.
        ASSERT_TRUE(t.WaitForText(row.argument.empty() ? "Entry 01" : row.waitFor)) << Screen();
        t.Type(row.before);
        ASSERT_TRUE(t.WaitForText(row.waitFor)) << Screen();
        t.Type("\x03");
        std::optional<int> status = t.WaitExit();
        ASSERT_TRUE(status) << Screen();
        // Ctrl-C is a normal end with status 0, unlike the signals below, which give 128 plus
        // their number.
        EXPECT_EQ(*status, 0);
        EXPECT_TRUE(TextAreaBlank(t)) << Screen();
        ExpectRestored(t);
    }
}

TEST_F(E2eTest, TerminateSignalRestoresTheTerminalAndKeepsThePage) {
    struct Row {
        const char* name;
        int signal;
    };
    const Row rows[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PtyTerminal& t = StartMenu(30);
        t.Signal(row.signal);
        std::optional<int> status = t.WaitExit();
        ASSERT_TRUE(status) << Screen();
        // The shell's convention for a death by signal: SIGTERM, 15, gives 143 and SIGHUP, 1,
        // gives 129.
        EXPECT_EQ(*status, 128 + row.signal);
        ExpectRestored(t);
        // The page stays readable; the shell's prompt goes below it.
        EXPECT_TRUE(t.Contains("Entry 01")) << Screen();
        EXPECT_EQ(t.CursorPosition().second, 1);
        EXPECT_EQ(t.CursorPosition().first, 25);
    }
}

TEST_F(E2eTest, TerminateSignalDuringACommandEndsAfterTheCommand) {
    WriteFile("Z7MENU.CFG", MenuFile({"Slow", "echo started; sleep 1; echo finished"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Slow")) << Screen();
    t.Type("\r");
    // The signal has to arrive while the command runs; the one-second sleep after "started" leaves
    // the time for it.
    ASSERT_TRUE(t.WaitForText("started")) << Screen();
    t.Signal(SIGTERM);
    std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status) << Screen();
    EXPECT_EQ(*status, 128 + SIGTERM);
    // The command ran to its end. No key is typed after it, so the program must end without
    // waiting at the key prompt.
    EXPECT_TRUE(t.Contains("finished")) << Screen();
    ExpectRestored(t);
}

TEST_F(E2eTest, MissingFileMessageAppearsBelowEarlierOutput) {
    LaunchOptions options;
    // The echo leaves text that must survive. With exec the program takes the shell's place, so
    // the exit status is its own.
    options.shellCommand = "echo earlier output; exec \"$Z7MENU\" nosuch.cfg";
    PtyTerminal& t = Start(options);
    std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status) << Screen();
    EXPECT_EQ(*status, 1) << "the menu file cannot be used";
    EXPECT_EQ(t.Row(1).substr(0, 15), "earlier output ") << Screen();
    EXPECT_EQ(t.Row(2), std::string(80, ' ')) << Screen();
    // The name was given in small letters; the message shows it in capitals.
    std::string message = "NOSUCH.CFG could not be located for use as a configuration file.";
    EXPECT_EQ(t.Row(3).substr(0, message.size() + 1), message + " ") << Screen();
    EXPECT_EQ(t.Row(4), std::string(80, ' ')) << Screen();
    // The message is on row 3 between two blank rows, which leaves the cursor at the start of row
    // 5.
    EXPECT_EQ(t.CursorPosition(), std::make_pair(5, 1));
    EXPECT_NE(t.Output().find("\a" + message), std::string::npos) << "the bell";
    // Nothing was cleared or switched: no erase, no alternate screen.
    EXPECT_EQ(t.Output().find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(t.Output().find("\x1b[?1049h"), std::string::npos);
    ExpectRestored(t);
}

TEST_F(E2eTest, OddLineBlockStaysOnTheScreen) {
    // Three lines are an odd number, so the last description has no command. The program ends by
    // itself, with no key typed.
    WriteFile("Z7MENU.CFG", MenuFile({"One", "echo one", "Odd"}));
    PtyTerminal& t = Start();
    std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status) << Screen();
    EXPECT_EQ(*status, 1) << "the menu file cannot be used";
    EXPECT_EQ(t.Row(1).substr(0, 62),
              "The Z7Menu config file requires that each menu entry needs two")
        << Screen();
    EXPECT_EQ(t.Row(8).substr(0, 17), "LOTUS 1-2-3  v2.3") << Screen();
    EXPECT_EQ(t.Row(21).substr(0, 19), "I hope this helps. ") << Screen();
    EXPECT_EQ(t.CursorPosition(), std::make_pair(22, 1));
    ExpectRestored(t);
}

TEST_F(E2eTest, HelpPagesTurnWithAnyKeyAndEndTheProgram) {
    LaunchOptions options;
    options.arguments = {"?"};
    PtyTerminal& t = Start(options);
    // The cursor, hidden, where each page's text ends, for a screen reader.
    auto cursorAt = [&](int row) {
        // Waits for the position first, since the page's text can be on the screen before the
        // cursor has reached its place.
        return t.WaitFor([&] { return t.CursorPosition() == std::make_pair(row, 1); }) &&
               !t.CursorVisible();
    };
    ASSERT_TRUE(t.WaitForText("Z7Menu v1.0")) << Screen();
    EXPECT_EQ(t.Row(1).substr(0, 11), "Z7Menu v1.0") << Screen();
    EXPECT_TRUE(t.Contains("This is a simple mouse aware menuing system aimed at users"));
    EXPECT_TRUE(cursorAt(11)) << Screen();
    // Its three bytes must count as one key: taken one by one they would turn past the second
    // page.
    t.Type("\x1b[B"); // an extended key turns the page too
    ASSERT_TRUE(t.WaitForText("The format for the data file")) << Screen();
    EXPECT_TRUE(t.Contains("A BLANK LINE AT THE BOTTOM, THE PROGRAM WILL GIVE YOU AN ERROR."));
    EXPECT_TRUE(cursorAt(21)) << Screen();
    t.Mouse(65, 20, 10, false); // the wheel is no key here
    // Without this wait the next check could pass just because the program had not yet read the
    // wheel's bytes.
    t.WaitInputRead();
    EXPECT_TRUE(t.Contains("The format for the data file")) << Screen();
    t.Type("x");
    // The third page is known by the second one's text being gone; the cursor's row then shows
    // that it is drawn.
    ASSERT_TRUE(t.WaitFor([&] { return !t.Contains("The format for the data file"); })) << Screen();
    EXPECT_TRUE(cursorAt(17)) << Screen();
    t.Type("x");
    std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status) << Screen();
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(TextAreaBlank(t)) << Screen();
    ExpectRestored(t);
}

TEST_F(E2eTest, TerminalsTheProgramCannotRunOnGetOneLine) {
    struct Row {
        const char* name;
        std::string term;
        std::string shellCommand;
        std::string says;
    };
    // In the last row the terminal type is a usable one, so the refusal can only come from
    // standard input.
    const Row rows[] = {
        {"TERM unset", "", "", "TERM is not set"},
        {"TERM=dumb", "dumb", "", "cannot place the cursor"},
        {"unknown TERM", "no-such-terminal-type", "", "not known to terminfo"},
        {"standard input not a terminal", "xterm-256color", "exec \"$Z7MENU\" </dev/null",
         "standard input is not a terminal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchOptions options;
        options.term = row.term;
        options.shellCommand = row.shellCommand;
        PtyTerminal& t = Start(options);
        std::optional<int> status = t.WaitExit();
        ASSERT_TRUE(status) << Screen();
        EXPECT_EQ(*status, 1);
        EXPECT_TRUE(t.Contains(row.says)) << Screen();
        // No escape character at all: the program must refuse before it sends any control sequence
        // or changes the terminal's modes.
        EXPECT_EQ(t.Output().find('\x1b'), std::string::npos) << "nothing but the line";
        EXPECT_TRUE(SameModes(t.CurrentModes(), t.InitialModes()));
    }
}

TEST_F(E2eTest, ExampleMenuOpensByItsHostPath) {
    LaunchOptions options;
    // An absolute path of the host, with its slashes and its letters as they are, must reach the
    // file unchanged.
    options.arguments = {std::string(Z7_SOURCE_DIR) + "/examples/Z7MENU.CFG"};
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
    EXPECT_FALSE(t.Contains("could not be located")) << Screen();
    t.Type("\x1b");
    ASSERT_TRUE(t.WaitExit()) << Screen();
}

} // namespace
} // namespace z7e2e
