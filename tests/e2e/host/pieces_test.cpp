// The small pure pieces of the terminal PC: the command tail, the
// interpreter's arguments, the environment block, the terminal's judgement
// and the clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/arguments.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/exec.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_pc.h"

namespace platform::terminal {
namespace {

// The existence check is passed in, so a set of names stands in for the disk. An argument found
// there has its slashes turned into backslashes; any other goes through unchanged. Each argument
// brings one leading blank, so no arguments give an empty tail.
TEST(CommandTail, ArgumentsJoinedWithHostPathsOfFilesAsDosNames) {
    std::set<std::string> files = {"examples/Z7MENU.CFG", "/home/u/menus/work.cfg"};
    auto exists = [&](const std::string& p) { return files.count(p) > 0; };
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string tail;
    };
    const Row rows[] = {
        {"none", {}, ""},
        {"a name", {"menu.cfg"}, " menu.cfg"},
        {"a relative path to a file", {"examples/Z7MENU.CFG"}, " examples\\Z7MENU.CFG"},
        {"an absolute path to a file", {"/home/u/menus/work.cfg"}, " \\home\\u\\menus\\work.cfg"},
        {"a switch stays", {"/x"}, " /x"},
        {"a path to nothing stays", {"menus/wokr.cfg"}, " menus/wokr.cfg"},
        {"words joined by one blank", {"a", "b", "c"}, " a b c"},
        {"blanks inside an argument stay", {"two  words"}, " two  words"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandTail(row.arguments, exists), row.tail);
    }
}

// The relative rows resolve against the process's working directory, so the test moves into a
// directory of its own and has to move back for the tests that follow.
TEST(NamesRegularFile, HostPathsAreFoundCaseInsensitivelyAsTheProgramFindsNames) {
    namespace fs = std::filesystem;
    // mkdtemp writes the directory's final name over the X's in place, so the pattern must be a
    // writable string; it holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "z7names-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;
    fs::create_directories(root / "Menus");
    std::ofstream(root / "Menus" / "Work.cfg") << "x";
    fs::path previous = fs::current_path();
    fs::current_path(root);
    struct Row {
        const char* name;
        std::string path;
        bool names;
    };
    // Only the parts below the root change case. "menus" does match the folder Menus, and is
    // refused because it is a directory, not because of its spelling.
    const Row rows[] = {
        {"spelt exactly", "Menus/Work.cfg", true},
        {"in another case", "menus/work.cfg", true},
        {"absolute, in another case", (root / "MENUS" / "WORK.CFG").string(), true},
        {"a directory", "menus", false},
        {"nothing there", "menus/wokr.cfg", false},
    };
    // EXPECT rather than ASSERT lets a failing row go on to the next one, and the clean-up after
    // the loop still runs.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NamesRegularFile(row.path), row.names);
    }
    // Leave the directory before removing it, or the process would be left in a working directory
    // that no longer exists.
    fs::current_path(previous);
    fs::remove_all(root);
}

// A null and an empty COMSPEC both fall back to /bin/sh. Behind the switch the text stays one
// argument with its blanks untouched: "/C echo  hi " keeps both inner blanks and the last one.
// Without a switch the tail is split into words.
TEST(InterpreterArguments, SlashCBecomesDashCWithTheCommandLineAsOneArgument) {
    struct Row {
        const char* name;
        const char* comspec;
        std::string tail;
        std::vector<std::string> arguments;
    };
    const Row rows[] = {
        {"/bin/sh by default", nullptr, "/C ls -l | less", {"/bin/sh", "-c", "ls -l | less"}},
        {"empty COMSPEC", "", "/C date", {"/bin/sh", "-c", "date"}},
        {"COMSPEC", "/bin/bash", "/C echo  hi ", {"/bin/bash", "-c", "echo  hi "}},
        {"lower-case switch", nullptr, " /c x", {"/bin/sh", "-c", "x"}},
        {"no switch: words", nullptr, "a b", {"/bin/sh", "a", "b"}},
        {"/C alone", nullptr, "/C", {"/bin/sh", "-c", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InterpreterArguments(row.comspec, row.tail), row.arguments);
    }
}

TEST(RunChild, ReportsAnInterpreterThatCannotStart) {
    ChildOutcome missing = RunChild({"/nonexistent/shell", "-c", "true"});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, ENOENT);
    // `started` tells whether the interpreter began to run, not how its command ended: exit status
    // 3 still counts as started.
    EXPECT_TRUE(RunChild({"/bin/sh", "-c", "exit 3"}).started);
}

TEST(DosEnvironment, ComspecFirstThenWhatFits) {
    // With "BIG=" the entry is 5004 characters long, too much for the block. It is dropped whole,
    // and the shorter TERM entry after it is still taken.
    std::string big(5000, 'x');
    std::string bigEntry = "BIG=" + big;
    std::vector<std::string> entries = {"HOME=/root", bigEntry, "COMSPEC=/bin/bash", "TERM=xterm"};
    std::vector<char*> environ;
    // The pointers refer into the strings of `entries`, so that vector must not change until the
    // call is done.
    for (std::string& e : entries)
        environ.push_back(e.data());
    // A null pointer ends the array, as in the process's own environ.
    environ.push_back(nullptr);
    // COMSPEC moves from third place to first; the others keep their order.
    EXPECT_EQ(DosEnvironment(environ.data()),
              (std::vector<std::string>{"COMSPEC=/bin/bash", "HOME=/root", "TERM=xterm"}));
}

TEST(JudgeTerminal, CapabilitiesAndRefusals) {
    TerminfoAnswer xterm{true, true, 256, true};
    TerminfoAnswer linux{true, true, 8, true};
    // A colour count of -1 is below 8, so this terminal runs in monochrome, while the 8 of `linux`
    // is just enough for colour.
    TerminfoAnswer vt100{true, true, -1, false};
    TerminfoAnswer unknown{};
    TerminfoAnswer dumb{true, false, -1, false};
    // Differs from `vt100` only in the last flag, which is enough for a refusal.
    TerminfoAnswer vt52{true, true, -1, false, true};
    struct Row {
        const char* name;
        const char* term;
        TerminfoAnswer answer;
        const char* noColor;
        const char* colorTerm;
        bool runs, mouse, monochrome, trueColour;
    };
    const Row rows[] = {
        {"xterm", "xterm-256color", xterm, nullptr, nullptr, true, true, false, false},
        {"NO_COLOR", "xterm-256color", xterm, "1", nullptr, true, true, true, false},
        {"empty NO_COLOR", "xterm-256color", xterm, "", nullptr, true, true, false, false},
        {"truecolor", "xterm-256color", xterm, nullptr, "truecolor", true, true, false, true},
        {"24bit", "xterm-256color", xterm, nullptr, "24bit", true, true, false, true},
        {"Linux console: no mouse", "linux", linux, nullptr, nullptr, true, false, false, false},
        {"fewer than 8 colours", "vt100", vt100, nullptr, nullptr, true, false, true, false},
        {"unset", nullptr, unknown, nullptr, nullptr, false, false, false, false},
        {"unknown", "nosuch", unknown, nullptr, nullptr, false, false, false, false},
        {"dumb", "dumb", dumb, nullptr, nullptr, false, false, false, false},
        {"cursor addressing not ANSI", "vt52", vt52, nullptr, nullptr, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Probe p = Judge(row.term, row.answer, row.noColor, row.colorTerm);
        // ASSERT, because the checks further down dereference the optional.
        ASSERT_EQ(p.capabilities.has_value(), row.runs) << p.error;
        // A refusal carries a message of one line that starts with the program's name. The row's
        // other expectations are not looked at.
        if (!row.runs) {
            EXPECT_EQ(p.error.rfind("z7menu: ", 0), 0u);
            EXPECT_EQ(p.error.find('\n'), std::string::npos);
            continue;
        }
        EXPECT_EQ(p.capabilities->mouse, row.mouse);
        EXPECT_EQ(p.capabilities->monochrome, row.monochrome);
        EXPECT_EQ(p.capabilities->trueColour, row.trueColour);
    }
}

TEST(JudgeTerminal, TheTerminalTypeIsShownWithItsControlCharactersEscaped) {
    // Escape, bell and line feed get their letter escapes and a backslash is doubled. Other bytes
    // become \x with two capital hex digits, so the two bytes of a UTF-8 é appear as \xC3\xA9.
    Probe p = Judge("\x1b]0;PWNED\a\nx\\\x7f\xc3\xa9", TerminfoAnswer{}, nullptr, nullptr);
    EXPECT_EQ(p.error, "z7menu: the terminal type '\\e]0;PWNED\\a\\nx\\\\\\x7F\\xC3\\xA9' is not "
                       "known to terminfo; set TERM to your terminal's type");
}

// The terminfo database that the program reads: the page's cursor
// addressing is ANSI's, padding aside.
TEST(AskTerminfo, CursorAddressingOtherThanAnsiIsNoticed) {
    struct Row {
        const char* term;
        bool nonAnsi;
    };
    const Row rows[] = {
        {"xterm-256color", false},
        {"linux", false},
        {"screen", false},
        {"vt100", false}, // with padding
        {"vt52", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.term);
        TerminfoAnswer answer = AskTerminfo(row.term);
        // The rows need these entries in the machine's terminfo database; without one, the
        // remaining answers would say nothing about the cursor.
        ASSERT_TRUE(answer.found);
        EXPECT_TRUE(answer.addressesCursor);
        EXPECT_EQ(answer.nonAnsiCursor, row.nonAnsi);
    }
}

TEST(MachineFor, ColourOrMonochromeVga) {
    Capabilities colour{256, true, false, false};
    emulated::MachineConfig c = MachineFor(colour, {});
    EXPECT_EQ(c.adapter.combinationCode, 8);
    EXPECT_EQ(c.adapter.controllerByte, 0xD4);
    EXPECT_EQ(c.adapter.videoMode, 3);
    EXPECT_EQ(c.mouse, emulated::MouseDriver::Present);
    EXPECT_EQ(c.dosMajorVersion, 5);

    // The colour count is 256 here too, so it is the last flag, not the count, that selects the
    // other adapter.
    Capabilities mono{256, false, false, true};
    emulated::MachineConfig m = MachineFor(mono, {});
    EXPECT_EQ(m.adapter.combinationCode, 7);
    EXPECT_EQ(m.adapter.controllerByte, 0xB4);
    EXPECT_EQ(m.adapter.videoMode, 7);
    EXPECT_EQ(m.mouse, emulated::MouseDriver::Absent);
}

TEST(Clock, TicksAdvanceAt1193182Over65536AndWrapAtMidnight) {
    // TicksAt takes microseconds. A day is 86,400,000,000 of them, more than 32 bits hold, hence
    // int64_t.
    constexpr int64_t kSecond = 1000000;
    EXPECT_EQ(TicksAt(0), 0u);
    // 1193182 / 65536 is about 18.2 ticks a second, and the fraction is cut off. An hour gives
    // 65543.4 and so 65543; one microsecond before midnight gives 1573042.6 and so 1573042.
    EXPECT_EQ(TicksAt(kSecond), 18u);
    EXPECT_EQ(TicksAt(3600 * kSecond), 65543u);        // about 65536 an hour
    EXPECT_EQ(TicksAt(86400 * kSecond - 1), 1573042u); // the last tick of a day
}

} // namespace
} // namespace platform::terminal
