// Z7MENU.COM on DOS (DOSBox): the screens a user sees on the different
// adapters, a command run through the command interpreter, the help
// pages, the program's own messages, and the limits of the DOS build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dos/dosbox.h"

namespace z7dos {
namespace {

using namespace keys;

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines)
        s += line + "\r\n";
    return s;
}

const std::string kMenu = Lines({
    "First entry",
    "ECHO one",
    "Second entry",
    "ECHO hello from the menu",
    "Third entry",
    "DIR",
});

// The menu screen as each adapter shows it (colour or monochrome scheme,
// video memory at B800h or B000h, retrace-synchronised stores on the CGA),
// then Esc: the screen cleared light grey on black and exit status 0. The
// pointer, at the centre of the screen over the panel (a blank in 00h in
// the monochrome scheme), shows in reverse video, which every adapter
// shows lit.
TEST(DosMenu, MenuScreenOnEachAdapterAndEsc) {
    struct Case {
        const char* name;
        const char* machine;
    };
    const Case cases[] = {
        {"vga", "vgaonly"},
        {"hercules", "hercules"},
        {"cga", "cga"},
        {"ega", "ega"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosRun run;
        run.machine = c.machine;
        run.files["Z7MENU.CFG"] = kMenu;
        run.keys = {kEsc};
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, "0");
        ASSERT_EQ(outcome.screens.size(), 2u);
        ExpectScreen(outcome.screens[0], std::string("menu_") + c.name, true);
        EXPECT_EQ(outcome.screens[0].AttrAt(13, 41), 0x70) << "the pointer";
        ExpectScreen(outcome.screens[1], "quit", true);
    }
}

// Every end: the pointer hidden and the mouse driver as the program found
// it, so that the next program at the DOS prompt finds it as it would
// without the menu (MOUSE.COM reports the hide count and where the pointer
// goes at the screen's corners; a window left confining it changes that),
// and nothing shows where the pointer was (the centre of the screen) after
// the end.
TEST(DosMenu, EveryEndHidesThePointerAndLeavesTheMouseDriverAsFound) {
    DosRun untouched;
    untouched.program = "MOUSE.COM";
    untouched.capture = false;
    Outcome found = RunInDosBox(untouched);
    ASSERT_TRUE(found.finished) << found.log;
    ASSERT_TRUE(found.files.count("MOUSE.TXT")) << "MOUSE.COM wrote no report";
    EXPECT_EQ(found.files["MOUSE.TXT"], "pointer hidden\r\nat 0 0\r\nat 639 199\r\n");

    struct Case {
        const char* name;
        const char* arguments;
        std::string menu;
        std::vector<Key> keys;
        const char* status;
    };
    const Case cases[] = {
        {"Esc on the menu", "", kMenu, {kEsc}, "0"},
        {"the last help page", "?", kMenu, {kSpace, kSpace, kSpace}, "0"},
        {"the missing-file message", "NOFILE.CFG", kMenu, {}, "1"},
        {"the missing-file message after a command",
         "",
         Lines({"Remove the menu", "DEL Z7MENU.CFG"}),
         {kEnter, kSpace},
         "1"},
        {"the odd-line block", "", Lines({"One", "ECHO one", "Two"}), {}, "1"},
        {"a fatal error",
         "",
         Lines({"Too long", "ECHO " + std::string(120, 'x')}),
         {kEnter, kSpace},
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosRun run;
        run.arguments = c.arguments;
        run.files["Z7MENU.CFG"] = c.menu;
        run.keys = c.keys;
        run.after = {"SNAP", "MOUSE"};
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.files["MOUSE.TXT"], found.files["MOUSE.TXT"]);
        ASSERT_GE(outcome.screens.size(), 2u);
        const Screen& end = outcome.screens[outcome.screens.size() - 2];
        EXPECT_EQ(end.AttrAt(13, 41), end.AttrAt(13, 40)) << "the pointer's cell\n"
                                                          << end.Attributes();
        EXPECT_EQ(end.CharAt(13, 41), end.CharAt(13, 40)) << end.Text();
    }
}

// Down and Enter: the command runs through DOSBox's COMMAND.COM, its output
// stays on the screen under the key prompt; a key brings the menu back
// with the entry that ran still current.
TEST(DosMenu, DownAndEnterRunTheCommandThenTheMenuComesBack) {
    DosRun run;
    run.files["Z7MENU.CFG"] = kMenu;
    run.keys = {kDown, kEnter, kSpace, kEsc};
    Outcome outcome = RunInDosBox(run);
    ASSERT_TRUE(outcome.finished) << outcome.log;
    EXPECT_EQ(outcome.status, "0");
    ASSERT_EQ(outcome.screens.size(), 5u);
    ExpectScreen(outcome.screens[1], "menu_second_current", true);
    ExpectScreen(outcome.screens[2], "command_done", false);
    ExpectScreen(outcome.screens[3], "menu_second_current", true);
}

// The cursor, which a screen reader follows, stands at the first cell of
// the current entry's highlight (column 8) whenever the menu waits: at
// start, after each key and after the bell.
TEST(DosMenu, TheCursorStandsOnTheCurrentEntry) {
    DosRun run;
    run.files["Z7MENU.CFG"] = kMenu;
    run.keys = {kDown, kDown, kUp, kEnd, Key{'x', 0x2D}, kEsc};
    Outcome outcome = RunInDosBox(run);
    ASSERT_TRUE(outcome.finished) << outcome.log;
    EXPECT_EQ(outcome.status, "0");
    const int rows[] = {6, 7, 8, 7, 8, 8}; // the last after the bell and the redraw
    ASSERT_EQ(outcome.screens.size(), std::size(rows) + 1);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("wait " + std::to_string(i + 1));
        EXPECT_EQ(outcome.screens[i].Cursor(),
                  "cursor row " + std::to_string(rows[i]) + " column 8\n");
    }
}

// A command that rewrites the menu file: the menu that comes back is read
// afresh.
TEST(DosMenu, TheMenuIsReadAfreshAfterACommand) {
    DosRun run;
    run.files["Z7MENU.CFG"] = Lines({"Replace the menu", "COPY NEXT.CFG Z7MENU.CFG"});
    run.files["NEXT.CFG"] = Lines({"The new menu", "ECHO new", "Its second entry", "ECHO two"});
    run.keys = {kEnter, kSpace, kEsc};
    Outcome outcome = RunInDosBox(run);
    ASSERT_TRUE(outcome.finished) << outcome.log;
    EXPECT_EQ(outcome.status, "0");
    ASSERT_EQ(outcome.screens.size(), 4u);
    ExpectScreen(outcome.screens[1], "command_copied", false);
    ExpectScreen(outcome.screens[2], "menu_read_afresh", false);
}

// The program's ways out without the menu: the help pages (any key turns
// the page), the missing menu file and the odd line count.
TEST(DosMenu, HelpPagesAndMessages) {
    struct Case {
        const char* name;
        const char* arguments;
        std::string menu;
        std::vector<Key> keys;
        std::vector<std::string> pictures; // one per captured screen
        const char* status;                // the return code
    };
    const Case cases[] = {
        {"help pages",
         "?",
         kMenu,
         {kSpace, kEnter, kEsc},
         {"help_page_1", "help_page_2", "help_page_3", "quit"},
         "0"},
        {"missing menu file", "NOFILE.CFG", kMenu, {}, {"missing_file"}, "1"},
        {"odd line count", "", Lines({"One", "ECHO one", "Two"}), {}, {"odd_line_count"}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosRun run;
        run.arguments = c.arguments;
        run.files["Z7MENU.CFG"] = c.menu;
        run.keys = c.keys;
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, c.status);
        ASSERT_EQ(outcome.screens.size(), c.pictures.size());
        for (size_t i = 0; i < c.pictures.size(); ++i)
            ExpectScreen(outcome.screens[i], c.pictures[i], false);
    }
}

// The mouse driver saves the cell under the pointer when it draws it and
// puts it back when it takes the pointer away: the screen under the pointer
// is cleared and written only with the pointer hidden, so no character of
// what was there before (a full screen of #, here, before the program and
// from the command) comes back.
TEST(DosMenu, NoStrayCharacterUnderThePointer) {
    const std::string fill = Lines(std::vector<std::string>(30, std::string(79, '#')));
    struct Case {
        const char* name;
        const char* arguments;
        std::vector<Key> keys;
        size_t screens;
    };
    const Case cases[] = {
        {"the menu, after a command and back", "", {kEnter, kSpace, kEsc}, 4},
        {"help page 1", "?", {kSpace, kSpace, kSpace}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosRun run;
        run.arguments = c.arguments;
        run.files["FILL.TXT"] = fill;
        run.files["Z7MENU.CFG"] =
            Lines({"Fill the screen", "TYPE FILL.TXT", "Second", "ECHO 2", "Third", "ECHO 3"});
        run.before = {"TYPE FILL.TXT"};
        run.clearFirst = false;
        run.keys = c.keys;
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        ASSERT_EQ(outcome.screens.size(), c.screens);
        for (size_t i = 0; i < outcome.screens.size(); ++i) {
            const Screen& screen = outcome.screens[i];
            std::string text = screen.Text();
            bool commandOutput = text.find("Please press a key") != std::string::npos;
            if (commandOutput)
                continue; // the command's own output
            for (int row = 1; row <= 24; ++row)
                for (int column = 1; column <= 80; ++column)
                    EXPECT_NE(screen.CharAt(row, column), '#')
                        << "screen " << i << " row " << row << " column " << column << "\n"
                        << text;
        }
    }
}

// A break (INT 23h, as DOS raises it for Ctrl-Break inside a call) calls the
// program's handler, wherever the program waits: the end as Esc does it,
// the text area cleared light grey on black, exit status 0.
TEST(DosMenu, ABreakEndsTheProgramAsEscDoes) {
    struct Case {
        const char* name;
        const char* arguments;
        std::vector<Key> keys;
        size_t screens; // captured before the break
    };
    const Case cases[] = {
        {"on the menu", "", {kBreak}, 1},
        {"at the key prompt", "", {kEnter, kBreak}, 2},
        {"on a help page", "?", {kSpace, kBreak}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosRun run;
        run.arguments = c.arguments;
        run.files["Z7MENU.CFG"] = kMenu;
        run.keys = c.keys;
        run.after = {"MOUSE"};
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, "0");
        ASSERT_EQ(outcome.screens.size(), c.screens + 1);
        ExpectScreen(outcome.screens.back(), "quit", true);
        EXPECT_EQ(outcome.files["MOUSE.TXT"], "pointer hidden\r\nat 0 0\r\nat 639 199\r\n");
    }
}

// The program reads the keyboard through the BIOS, which gives Ctrl-C as
// the key of character 3: no break for DOS to report, a key like any other.
TEST(DosMenu, CtrlCIsAKeyLikeAnyOther) {
    constexpr Key kCtrlC{0x03, 0x2E};
    struct Case {
        const char* name;
        const char* arguments;
        std::vector<Key> keys;
        std::vector<std::string> pictures;
    };
    const Case cases[] = {
        {"on the menu: the bell, the menu again",
         "",
         {kCtrlC, kEsc},
         {"menu_vga", "menu_vga", "quit"}},
        {"on a help page: the next page",
         "?",
         {kCtrlC, kCtrlC, kCtrlC},
         {"help_page_1", "help_page_2", "help_page_3", "quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosRun run;
        run.arguments = c.arguments;
        run.files["Z7MENU.CFG"] = kMenu;
        run.keys = c.keys;
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, "0");
        ASSERT_EQ(outcome.screens.size(), c.pictures.size());
        for (size_t i = 0; i < c.pictures.size(); ++i)
            ExpectScreen(outcome.screens[i], c.pictures[i], false);
    }
}

// A DOS command tail holds 126 characters: "/C " and a command of 123 runs
// whole; a command of 124 (which would need 127) is refused by EXEC and
// reported as "Illegal function call" at the place of the interpreter's
// start, one of 125 by the program itself before anything runs.
TEST(DosMenu, LongestCommands) {
    auto command = [](size_t length) {
        std::string head = "ECHO ", tail = ">LONG.TXT";
        std::string text(length - head.size() - tail.size(), 'x');
        text.back() = 'E';
        return head + text + tail;
    };
    struct Case {
        const char* name;
        size_t length;
        bool runs;
        const char* picture; // after Enter
    };
    const Case cases[] = {
        {"123 characters run", 123, true, "long_command_ran"},
        {"124 characters are refused by EXEC", 124, false, "long_command_refused_by_exec"},
        {"125 characters are refused", 125, false, "long_command_refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosRun run;
        run.files["Z7MENU.CFG"] = Lines({"The long command", command(c.length)});
        run.keys = {kEnter, kSpace, kEsc};
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, c.runs ? "0" : "2") << "a fatal error";
        ASSERT_EQ(outcome.screens.size(), c.runs ? 4u : 3u);
        ExpectScreen(outcome.screens[1], c.picture, false);
        if (c.runs) {
            std::string echoed(c.length - 5 - 9, 'x');
            echoed.back() = 'E';
            EXPECT_EQ(outcome.files["LONG.TXT"], echoed + "\r\n");
        } else {
            EXPECT_FALSE(outcome.files.count("LONG.TXT"));
        }
    }
}

// A 70-character entry among 65-character ones: after End every row of the
// window shows its own entry whole, nothing of the long one's tail.
TEST(DosMenu, EndOverALongEntryLeavesNothingBehind) {
    auto description = [](int k) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", k);
        std::string d = std::string("Entry ") + number + " ";
        d.resize(65, '.');
        if (k == 2)
            d += "90XYZ";
        return d;
    };
    std::vector<std::string> lines;
    for (int k = 1; k <= 20; ++k) {
        lines.push_back(description(k));
        lines.push_back("ECHO " + std::to_string(k));
    }
    DosRun run;
    run.files["Z7MENU.CFG"] = Lines(lines);
    run.keys = {kEnd, kEsc};
    Outcome outcome = RunInDosBox(run);
    ASSERT_TRUE(outcome.finished) << outcome.log;
    ASSERT_EQ(outcome.screens.size(), 3u);
    const Screen& screen = outcome.screens[1];
    for (int line = 0; line < 15; ++line) {
        std::string expected = description(6 + line);
        expected.resize(70, ' ');
        std::string shown;
        for (int column = 8; column <= 77; ++column)
            shown += static_cast<char>(screen.CharAt(6 + line, column));
        EXPECT_EQ(shown, expected) << "row " << 6 + line << "\n" << screen.Text();
    }
}

// The string store of the DOS build: 28672 bytes for the menu file's bytes,
// each description counted as long as the longest one, and as 65 at least.
// 372 entries of a 65-character description and an 8-character command (77
// bytes each with the line ends) come to 28644; with the last command 28
// characters longer the file is 28672 bytes and fits, a byte more does not.
TEST(DosMenu, LargestMenuAndOutOfStringSpace) {
    auto menu = [](int entries, size_t lastCommandExtra) {
        std::string s;
        for (int k = 1; k <= entries; ++k) {
            char number[12]; // room for any int
            std::snprintf(number, sizeof number, "%03d", k);
            std::string description = std::string("Entry ") + number;
            description.resize(65, '.');
            std::string command = std::string("ECHO ") + number;
            if (k == entries)
                command += std::string(lastCommandExtra, '!');
            s += description + "\r\n" + command + "\r\n";
        }
        return s;
    };
    {
        SCOPED_TRACE("28672 bytes");
        DosRun run;
        run.files["Z7MENU.CFG"] = menu(372, 28);
        ASSERT_EQ(run.files["Z7MENU.CFG"].size(), 28672u);
        run.keys = {kEnter, kSpace, kEsc};
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, "0");
        ASSERT_EQ(outcome.screens.size(), 4u);
        EXPECT_NE(outcome.screens[0].Text().find("Entry 001"), std::string::npos);
        EXPECT_NE(outcome.screens[1].Text().find("Please press a key"), std::string::npos)
            << outcome.screens[1].Text();
    }
    {
        SCOPED_TRACE("28673 bytes");
        DosRun run;
        run.files["Z7MENU.CFG"] = menu(372, 29);
        run.keys = {kSpace};
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, "2") << "a fatal error";
        ASSERT_EQ(outcome.screens.size(), 2u);
        ExpectScreen(outcome.screens[0], "out_of_string_space", false);
    }
}

// DOS reads a name that ends in a dot as the name without an extension:
// "README." names README, in the existence test and in the open alike, so
// the menu file opens.
TEST(DosMenu, ANameEndingInADotOpensTheFileWithoutAnExtension) {
    for (const char* name : {"README.", "readme."}) {
        SCOPED_TRACE(name);
        DosRun run;
        run.arguments = name;
        run.files["README"] = kMenu;
        run.keys = {kEsc};
        Outcome outcome = RunInDosBox(run);
        ASSERT_TRUE(outcome.finished) << outcome.log;
        EXPECT_EQ(outcome.status, "0");
        ASSERT_EQ(outcome.screens.size(), 2u);
        EXPECT_NE(outcome.screens[0].Text().find("First entry"), std::string::npos)
            << outcome.screens[0].Text();
    }
}

} // namespace
} // namespace z7dos
