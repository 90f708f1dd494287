// The small pure pieces of the terminal PC: the command tail, the
// interpreter's arguments, the environment block, the terminal's judgement
// and the clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/command/exec.h"
#include "platform/terminal/host/arguments.h"
#include "platform/terminal/pc/clock.h"
#include "platform/terminal/pc/terminal_pc.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {
namespace {

// The regular files of a host that holds just `files`.
RegularFileCheck RegularFilesOf(std::set<std::string> files) {
    // The set is captured by value, so the returned check keeps its own copy and stays usable
    // after this function has returned; a reference to the parameter would dangle.
    return [files](const std::string& p) -> std::optional<std::string> {
        // The match is by exact spelling and the answer is the path as it was asked for, so the
        // tests that use this check see no change of case.
        if (files.count(p) == 0)
            return std::nullopt;
        return p;
    };
}

// A slash at the start is ambiguous, and the rows pin how it is settled: "/x" names no file and
// has no second slash, so it stays a switch; "/menu.cfg" is in the set of files, so it becomes
// "\menu.cfg"; "/no/such.cfg" names no file but has a second slash, so it is taken as a path too.
TEST(CommandLineForPc, ArgumentsJoinedWithHostPathsAsDosNames) {
    RegularFileCheck regularFile =
        RegularFilesOf({"examples/Z7MENU.CFG", "/home/u/menus/work.cfg", "/menu.cfg"});
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string tail;
        std::vector<std::string> hostPaths; // that stand for their files under their PC names
    };
    const Row rows[] = {
        {"none", {}, "", {}},
        {"a name", {"menu.cfg"}, " menu.cfg", {}},
        {"a relative path to a file",
         {"examples/Z7MENU.CFG"},
         " examples\\Z7MENU.CFG",
         {"examples/Z7MENU.CFG"}},
        {"an absolute path to a file",
         {"/home/u/menus/work.cfg"},
         " \\home\\u\\menus\\work.cfg",
         {"/home/u/menus/work.cfg"}},
        {"a file at the root", {"/menu.cfg"}, " \\menu.cfg", {"/menu.cfg"}},
        {"a switch stays", {"/x"}, " /x", {}},
        {"a path to nothing is a path all the same",
         {"../menus/typo.cfg"},
         " ..\\menus\\typo.cfg",
         {"../menus/typo.cfg"}},
        {"so is a rooted one with a second slash",
         {"/no/such.cfg"},
         " \\no\\such.cfg",
         {"/no/such.cfg"}},
        {"a slash at the end", {"menus/"}, " menus\\", {"menus/"}},
        {"words joined by one blank", {"a", "b", "c"}, " a b c", {}},
        {"blanks inside an argument stay", {"two  words"}, " two  words", {}},
        {"-x and --x are names to the PC", {"--menu"}, " --menu", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The host is given as one that is not UTF-8. The rows are plain ASCII, so the turning of
        // slashes is tested apart from the conversion to code page 437.
        PcCommandLine line =
            CommandLineForPc(row.arguments, HostCodeset::Known(false), regularFile);
        EXPECT_EQ(line.tail, row.tail);
        std::vector<std::string> hostPaths;
        // The PC name is looked for together with the blank before it, so one that only matched
        // the inside of a longer word would not pass.
        for (const ShortName& given : line.hostPaths) {
            hostPaths.push_back(given.hostPath);
            EXPECT_NE(line.tail.find(" " + given.pcName), std::string::npos) << given.pcName;
        }
        // The whole list is compared, so a path recorded for an argument that is a plain name or a
        // switch fails the row just as a missing one does.
        EXPECT_EQ(hostPaths, row.hostPaths);
    }
}

// The conversion is all or nothing for an argument: in "€uro é" the é has a code in the page, 82h,
// yet it keeps its two UTF-8 bytes because the € beside it has none.
TEST(CommandLineForPc, Utf8ArgumentsReachThePcInCodePage437WhenTheyCan) {
    auto none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    struct Row {
        const char* name;
        std::string argument;
        bool hostUtf8;
        std::string tail;
    };
    // The expected tail of the no-break space is written as two literals because a hexadecimal
    // escape takes in every hex digit that follows: with the b directly after \xFF the compiler
    // would read one escape, \xFFb, too large for a char.
    const Row rows[] = {
        {"accents", "café.cfg", true, " caf\x82.cfg"},
        {"box drawing and Greek", "╔═╗ αß", true, " \xC9\xCD\xBB \xE0\xE1"},
        {"no-break space", "a\u00A0b", true,
         " a\xFF"
         "b"},
        {"a character code page 437 lacks: as it stands", "€uro é", true, " €uro é"},
        {"not UTF-8: as it stands", "caf\xE9", true, " caf\xE9"},
        {"a host that is not UTF-8: as it stands", "café", false, " café"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandLineForPc({row.argument}, HostCodeset::Known(row.hostUtf8), none).tail,
                  row.tail);
    }
}

TEST(CommandLineForPc, FilesThePcCannotNameGetShortNames) {
    // This path has 68 characters, 33 of them in the folders, which puts it over the 64 of the
    // first row. The last part alone has 35 and is kept whole behind the drive letter.
    std::string longPath = "projects/ops/runbooks/2026/menus/production-database-of-the-year.cfg";
    RegularFileCheck regularFile = RegularFilesOf(
        {longPath, "My Menus/work.cfg", "my menu.cfg", "menus/€uro.cfg",
         "two words/and a long file name.menu", "My Menus/what?.cfg", "My Menus/all*.cfg"});
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string tail;
        std::vector<std::string> hostPaths; // of the short names Z:, Y: ...
    };
    // The 8.3 names can be followed by hand. "my menu.cfg" loses its blank and gives MYMENU plus
    // ~1; "and a long file name.menu" gives its first six letters, ANDALO, plus ~1, and the
    // extension is cut to MEN; "€uro.cfg" drops the € and leaves URO~1.CFG. Drive letters are
    // given from Z: backwards, so the second file gets Y:. Names that belong to no file get no
    // drive, even with a blank in them or over 64 characters.
    const Row rows[] = {
        {"a path of more than 64 characters",
         {longPath},
         " Z:production-database-of-the-year.cfg",
         {longPath}},
        {"a blank in the folder", {"My Menus/work.cfg"}, " Z:work.cfg", {"My Menus/work.cfg"}},
        {"a blank in the name: 8.3", {"my menu.cfg"}, " Z:MYMENU~1.CFG", {"my menu.cfg"}},
        {"a character the PC lacks", {"menus/€uro.cfg"}, " Z:URO~1.CFG", {"menus/€uro.cfg"}},
        // To the program a ? asks for help and a * is a wildcard: neither
        // may come into a name it is given.
        {"a question mark in the name: 8.3",
         {"My Menus/what?.cfg"},
         " Z:WHAT~1.CFG",
         {"My Menus/what?.cfg"}},
        {"a star in the name: 8.3", {"My Menus/all*.cfg"}, " Z:ALL~1.CFG", {"My Menus/all*.cfg"}},
        {"one drive each",
         {"My Menus/work.cfg", "two words/and a long file name.menu"},
         " Z:work.cfg Y:ANDALO~1.MEN",
         {"My Menus/work.cfg", "two words/and a long file name.menu"}},
        {"a name with a blank that names no file keeps its PC meaning",
         {"MYFILE.CFG "},
         " MYFILE.CFG ",
         {}},
        {"a long path to nothing keeps its length",
         {"a/" + std::string(70, 'b')},
         " a\\" + std::string(70, 'b'),
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The host has to be UTF-8 here: otherwise the € would pass as plain bytes and not count
        // as a character the PC lacks.
        PcCommandLine line = CommandLineForPc(row.arguments, HostCodeset::Known(true), regularFile);
        EXPECT_EQ(line.tail, row.tail);
        std::vector<std::string> hostPaths;
        for (const ShortName& s : line.shortNames) {
            hostPaths.push_back(s.hostPath);
            EXPECT_NE(line.tail.find(s.pcName), std::string::npos) << s.pcName;
        }
        // The order counts as well as the content: the short names come in the order of the
        // arguments, so in the row of two files the first path belongs to Z: and the second to Y:.
        EXPECT_EQ(hostPaths, row.hostPaths);
    }
}

TEST(CommandLineForPc, OnlyArgumentsThatReachTheTailAreLookedUp) {
    // 10,000 arguments: only those that start within the tail's 126
    // characters reach the program, so only they may cost a lookup.
    std::vector<std::string> arguments;
    // Both kinds of argument need a lookup to be judged: "/q1" could be a switch or a file at the
    // root, and "a b2" a name with a blank or a file that needs a short name. The running number
    // makes each one different, so that a search of the tail can tell them apart.
    for (int i = 1; i <= 10000; ++i)
        arguments.push_back(i % 2 ? "/q" + std::to_string(i) : "a b" + std::to_string(i));
    std::vector<std::string> looked;
    // Answering that nothing is a file keeps every argument as it was given, so what was looked up
    // can be searched for in the tail word for word.
    auto regularFile = [&](const std::string& p) -> std::optional<std::string> {
        looked.push_back(p);
        return std::nullopt;
    };
    PcCommandLine line = CommandLineForPc(arguments, HostCodeset::Known(true), regularFile);
    // With no lookups at all the loop below would check nothing and pass.
    ASSERT_FALSE(looked.empty());
    // An argument that was looked up but is not in the tail fails here too: find then returns
    // npos, the largest size_t, which is not below 126.
    for (const std::string& p : looked)
        EXPECT_LT(line.tail.find(" " + p), 126u) << p;
    // The last argument taken may begin inside the 126 characters and run past them. The final
    // one, "a b10000", is the longest with 8 characters, so the bound is 126 + 1 + 8 = 135.
    EXPECT_LE(line.tail.size(), 126u + 1 + arguments.back().size());
}

TEST(RegularFileAt, HostPathsAreFoundCaseInsensitivelyAsTheProgramFindsNames) {
    namespace fs = std::filesystem;
    // mkdtemp writes the name it has chosen over the six X, so it needs a writable string, and
    // `pattern` holds the real folder afterwards.
    std::string pattern = (fs::temp_directory_path() / "z7names-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;
    fs::create_directories(root / "Menus");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is looked up.
    std::ofstream(root / "Menus" / "Work.cfg") << "x";
    fs::path previous = fs::current_path();
    // The relative rows are resolved against the working directory, which belongs to the whole
    // process. The checks in the loop are EXPECT, which go on after a failure, so that the old
    // directory is set again below.
    fs::current_path(root);
    struct Row {
        const char* name;
        std::string path;
        std::optional<std::string> file;
    };
    // The answer carries the spelling on the disk and keeps the form of the question: a relative
    // path comes back relative, an absolute one absolute.
    const Row rows[] = {
        {"spelt exactly", "Menus/Work.cfg", "Menus/Work.cfg"},
        {"in another case", "menus/work.cfg", "Menus/Work.cfg"},
        {"absolute, in another case", (root / "MENUS" / "WORK.CFG").string(),
         (root / "Menus" / "Work.cfg").string()},
        {"a directory", "menus", std::nullopt},
        {"nothing there", "menus/wokr.cfg", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RegularFileAt(row.path), row.file);
    }
    // The process leaves the folder before it is removed; otherwise later tests would start in a
    // working directory that no longer exists.
    fs::current_path(previous);
    fs::remove_all(root);
}

TEST(InterpreterArguments, SlashCBecomesDashCWithTheCommandLineAsOneArgument) {
    struct Row {
        const char* name;
        const char* comspec;
        std::string tail;
        std::vector<std::string> arguments;
    };
    // After the switch the rest of the tail stays one argument, with its pipe sign, double blanks
    // and final blank, for the shell to split. Without a switch it is split at blanks. "/C" alone
    // still gives a third argument, an empty one, and an empty COMSPEC counts as unset.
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
    // A failure to start is told apart from a command that fails: the missing interpreter comes
    // back as not started with the errno value, while a shell that exits with 3 did start.
    ChildOutcome missing = RunChild({"/nonexistent/shell", "-c", "true"});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(RunChild({"/bin/sh", "-c", "exit 3"}).started);
}

TEST(DosEnvironment, ComspecFirstThenWhatFits) {
    // With "BIG=" this entry has 5004 characters and is left out. TERM stands after it in the list
    // and is still expected, so an entry that does not fit is skipped and does not end the
    // copying.
    std::string big(5000, 'x');
    std::string bigEntry = "BIG=" + big;
    std::vector<std::string> entries = {"HOME=/root", bigEntry, "COMSPEC=/bin/bash", "TERM=xterm"};
    // The pointers lead into the strings of `entries`, which must not change while this array is
    // in use. The null at the end is the only sign of its length, as DosEnvironment gets no count.
    std::vector<char*> environ;
    for (std::string& e : entries)
        environ.push_back(e.data());
    environ.push_back(nullptr);
    EXPECT_EQ(DosEnvironment(environ.data()),
              (std::vector<std::string>{"COMSPEC=/bin/bash", "HOME=/root", "TERM=xterm"}));
}

TEST(JudgeTerminal, CapabilitiesAndRefusals) {
    TerminfoAnswer xterm{true, true, 256, true};
    // This answer says that terminfo knows a mouse for the type, yet the row for the Linux console
    // expects none, so the mouse cannot follow from the answer alone.
    TerminfoAnswer linux{true, true, 8, true};
    TerminfoAnswer vt100{true, true, -1, false};
    TerminfoAnswer unknown{};
    TerminfoAnswer dumb{true, false, -1, false};
    TerminfoAnswer vt52{true, true, -1, false, true};
    struct Row {
        const char* name;
        const char* term;
        TerminfoAnswer answer;
        const char* noColor;
        const char* colorTerm;
        bool runs, mouse, monochrome, trueColour;
        // Rows that leave the family out therefore check for Other. The rows for xterm, st and
        // rxvt-unicode share one answer, so only the terminal's name can lead to their different
        // families.
        TerminalFamily family = TerminalFamily::Other; // which resets after a command
    };
    // Each variable is varied against the same xterm answer. NO_COLOR counts when it is not empty,
    // and COLORTERM turns on true colour as "truecolor" or "24bit". In rows that do not run, the
    // mouse and colour values are fillers that the loop does not compare.
    const Row rows[] = {
        {.name = "xterm",
         .term = "xterm-256color",
         .answer = xterm,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = true,
         .mouse = true,
         .monochrome = false,
         .trueColour = false,
         .family = TerminalFamily::Xterm},
        {.name = "NO_COLOR",
         .term = "xterm-256color",
         .answer = xterm,
         .noColor = "1",
         .colorTerm = nullptr,
         .runs = true,
         .mouse = true,
         .monochrome = true,
         .trueColour = false,
         .family = TerminalFamily::Xterm},
        {.name = "empty NO_COLOR",
         .term = "xterm-256color",
         .answer = xterm,
         .noColor = "",
         .colorTerm = nullptr,
         .runs = true,
         .mouse = true,
         .monochrome = false,
         .trueColour = false,
         .family = TerminalFamily::Xterm},
        {.name = "truecolor",
         .term = "xterm-256color",
         .answer = xterm,
         .noColor = nullptr,
         .colorTerm = "truecolor",
         .runs = true,
         .mouse = true,
         .monochrome = false,
         .trueColour = true,
         .family = TerminalFamily::Xterm},
        {.name = "24bit",
         .term = "xterm-256color",
         .answer = xterm,
         .noColor = nullptr,
         .colorTerm = "24bit",
         .runs = true,
         .mouse = true,
         .monochrome = false,
         .trueColour = true,
         .family = TerminalFamily::Xterm},
        {.name = "Linux console: no mouse",
         .term = "linux",
         .answer = linux,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = true,
         .mouse = false,
         .monochrome = false,
         .trueColour = false,
         .family = TerminalFamily::LinuxConsole},
        {.name = "st",
         .term = "st-256color",
         .answer = xterm,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = true,
         .mouse = true,
         .monochrome = false,
         .trueColour = false,
         .family = TerminalFamily::St},
        {.name = "another kind of terminal",
         .term = "rxvt-unicode-256color",
         .answer = xterm,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = true,
         .mouse = true,
         .monochrome = false,
         .trueColour = false},
        {.name = "fewer than 8 colours",
         .term = "vt100",
         .answer = vt100,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = true,
         .mouse = false,
         .monochrome = true,
         .trueColour = false},
        {.name = "unset",
         .term = nullptr,
         .answer = unknown,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = false,
         .mouse = false,
         .monochrome = false,
         .trueColour = false},
        {.name = "unknown",
         .term = "nosuch",
         .answer = unknown,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = false,
         .mouse = false,
         .monochrome = false,
         .trueColour = false},
        {.name = "dumb",
         .term = "dumb",
         .answer = dumb,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = false,
         .mouse = false,
         .monochrome = false,
         .trueColour = false},
        {.name = "cursor addressing not ANSI",
         .term = "vt52",
         .answer = vt52,
         .noColor = nullptr,
         .colorTerm = nullptr,
         .runs = false,
         .mouse = false,
         .monochrome = false,
         .trueColour = false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Probe p = Judge(row.term, row.answer, row.noColor, row.colorTerm);
        // This has to be an ASSERT: the checks after the refusals read through `capabilities`,
        // which must not be done when it is empty.
        ASSERT_EQ(p.capabilities.has_value(), row.runs) << p.error;
        if (!row.runs) {
            // rfind with position 0 can match only at the very start, which makes this a test of
            // the prefix.
            EXPECT_EQ(p.error.rfind("z7menu: ", 0), 0u);
            EXPECT_EQ(p.error.find('\n'), std::string::npos);
            continue;
        }
        EXPECT_EQ(p.capabilities->mouse, row.mouse);
        EXPECT_EQ(p.capabilities->monochrome, row.monochrome);
        EXPECT_EQ(p.capabilities->trueColour, row.trueColour);
        EXPECT_EQ(p.capabilities->family, row.family);
    }
}

TEST(JudgeTerminal, TheTerminalTypeIsShownWithItsControlCharactersEscaped) {
    // The type holds a complete sequence that would set a window title, so printing it raw would
    // act on the terminal. Control characters with a short escape get it, other bytes outside
    // printable ASCII become \x and two capital hex digits, é as its two bytes, and a backslash is
    // doubled so that it cannot be mistaken for the start of an escape.
    Probe p = Judge("\x1b]0;PWNED\a\nx\\\x7f\xc3\xa9", TerminfoAnswer{}, nullptr, nullptr);
    EXPECT_EQ(p.error, "z7menu: the terminal type '\\e]0;PWNED\\a\\nx\\\\\\x7F\\xC3\\xA9' is not "
                       "known to terminfo; set TERM to your terminal's type");
}

// What the program takes from the machine's terminfo entries: whether the
// type is one to drive, its colours, its mouse, whether the page's cursor
// addressing is ANSI's, padding aside, and whether F3 with modifiers comes
// as CSI 1 ; m R.
TEST(AskTerminfo, WhatTheEntriesOfThisMachineSay) {
    struct Row {
        const char* term;
        bool found;
        int colours;
        bool knowsMouse, nonAnsi;
        bool modifiedF3AsCsiR = false;
    };
    // The expected values are those of the entries installed on the machine. Minus one stands for
    // a type that gives no number of colours.
    const Row rows[] = {
        {"xterm-256color", true, 256, true, false, true},
        {"linux", true, 8, true, false},
        {"screen", true, 8, true, false},
        {"vt100", true, -1, false, false}, // with padding
        {"vt52", true, -1, false, true},
        {"no-such-terminal-type", false, -1, false, false},
        {"../x/xterm", false, -1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.term);
        TerminfoAnswer answer = AskTerminfo(row.term);
        ASSERT_EQ(answer.found, row.found);
        if (!row.found)
            continue;
        EXPECT_TRUE(answer.addressesCursor);
        EXPECT_EQ(answer.colours, row.colours);
        EXPECT_EQ(answer.knowsMouse, row.knowsMouse);
        EXPECT_EQ(answer.nonAnsiCursor, row.nonAnsi);
        EXPECT_EQ(answer.modifiedF3AsCsiR, row.modifiedF3AsCsiR);
    }
}

// A hard-copy terminal (a printer) and a generic type name no terminal to
// drive: they are refused as an unknown type is.
TEST(AskTerminfo, HardCopyAndGenericTypesAreNotTerminalsToDrive) {
    std::string folder = testing::TempDir() + "z7-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::string source = folder + "/entries.src";
    std::FILE* f = std::fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The generic type has the same cursor addressing as z7-ansi, so only its gn flag can be the
    // reason for refusing it; the printer is marked by hc.
    std::fputs("z7-printer|a printer,\n\thc, cols#132,\n"
               "z7-generic|a generic type,\n\tgn, cols#80, cup=\\E[%i%p1%d;%p2%dH,\n"
               "z7-ansi|a terminal,\n\tcols#80, lines#24, cup=\\E[%i%p1%d;%p2%dH,\n",
               f);
    std::fclose(f);
    std::string tic = "tic -o '" + folder + "' '" + source + "' 2>/dev/null";
    ASSERT_EQ(std::system(tic.c_str()), 0);
    // setenv may make the pointer from getenv invalid, so the value is copied first; later
    // `before` only tells whether the variable was set, which decides between restoring and
    // unsetting it.
    const char* before = std::getenv("TERMINFO");
    std::string saved = before ? before : "";
    setenv("TERMINFO", folder.c_str(), 1);
    EXPECT_FALSE(AskTerminfo("z7-printer").found);
    EXPECT_FALSE(AskTerminfo("z7-generic").found);
    // This is the control for the two refusals above: it shows that TERMINFO leads to the new
    // folder, so they were not merely missing.
    EXPECT_TRUE(AskTerminfo("z7-ansi").found); // read from that folder
    if (before)
        setenv("TERMINFO", saved.c_str(), 1);
    else
        unsetenv("TERMINFO");
    std::filesystem::remove_all(folder);
}

TEST(MachineFor, ColourOrMonochromeVga) {
    Capabilities colour{256, true, false, false};
    emulated::MachineConfig c = MachineFor(colour, {});
    // The adapter's three values have to change together, 8, D4h and 3 for colour against 7, B4h
    // and 7 for monochrome, so that a program comes to the same display whichever it reads.
    EXPECT_EQ(c.adapter.combinationCode, 8);
    EXPECT_EQ(c.adapter.controllerByte, 0xD4);
    EXPECT_EQ(c.adapter.videoMode, 3);
    EXPECT_EQ(c.mouse, emulated::MouseDriver::Present);
    EXPECT_EQ(c.dosMajorVersion, 5);

    // The number of colours is still 256 here: the monochrome flag decides the adapter, not the
    // count.
    Capabilities mono{256, false, false, true};
    emulated::MachineConfig m = MachineFor(mono, {});
    EXPECT_EQ(m.adapter.combinationCode, 7);
    EXPECT_EQ(m.adapter.controllerByte, 0xB4);
    EXPECT_EQ(m.adapter.videoMode, 7);
    EXPECT_EQ(m.mouse, emulated::MouseDriver::Absent);
}

TEST(Clock, TicksAdvanceAt1193182Over65536AndWrapAtMidnight) {
    // Times are in microseconds and need 64 bits: an hour is already 3,600,000,000, more than a
    // signed 32-bit number holds.
    constexpr int64_t kSecond = 1000000;
    EXPECT_EQ(TicksAt(0), 0u);
    EXPECT_EQ(TicksAt(kSecond), 18u);
    EXPECT_EQ(TicksAt(3600 * kSecond), 65543u); // about 65536 an hour
    // 1573042 is 1800B2h, two past 1800B0h. TicksAt counts on without a limit, and it is
    // TicksOfDay that holds the count at 1800AFh.
    EXPECT_EQ(TicksAt(86400 * kSecond - 1), 1573042u);
    // The count of the BIOS stops short of 1800B0h: its last tick lasts to midnight.
    EXPECT_EQ(TicksOfDay(86400 * kSecond - 1), 0x1800AFu);
    EXPECT_EQ(TicksOfDay(3600 * kSecond), 65543u);
    EXPECT_EQ(NextTickAt(0), 54926);    // 65536 / 1193182 s, rounded up
    // 19 ticks take a little under 1043583 microseconds. Rounding up matters: at a time rounded
    // down the tick would not have begun, and the two checks that follow pin both sides of that
    // edge.
    EXPECT_EQ(NextTickAt(18), 1043583); // tick 19 begins a little after a second
    EXPECT_EQ(TicksAt(NextTickAt(18)), 19u);
    EXPECT_EQ(TicksAt(NextTickAt(18) - 1), 18u);
    // By the plain rate the next tick would begin about 0.15 s before midnight; the last tick of
    // the day is stretched to midnight itself.
    EXPECT_EQ(NextTickAt(0x1800AF), 86400 * kSecond);
}

} // namespace
} // namespace platform::terminal
