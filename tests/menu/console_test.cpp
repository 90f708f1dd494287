// The console services on the simulated PC: screen output, keys, the
// argument text and the command interpreter.
#include <functional>
#include <string>
#include <vector>

#include "menu/console/command.h"
#include "menu/console/console.h"
#include "menu/console/fatal_error.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/menu/menu_test_support.h"

namespace {

using namespace menu;
using z7test::MenuTest;

// Uses the stored length rather than a terminating zero, so a text that holds a zero character
// comes through whole, such as the two characters PollKey gives for F1.
std::string AsString(const Text& text) {
    return std::string(reinterpret_cast<const char*>(text.chars), text.length);
}

// Moves only the BIOS cursor, behind the console's back, so tests can tell the console's own
// position from the hardware one. Rows and columns count from 1 here but from 0 in DH and DL: row
// 7, column 1 goes out as 6 and 0.
void SetBiosCursor(int row, int column) {
    platform::Registers r;
    r.ax = platform::Word(platform::video::kSetCursor, 0);
    r.dx = platform::Word(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
    platform::Interrupt(platform::kVideoBios, r);
}

// The cursor is moved after Boot and before StartConsole, so the 7 read back can only have come
// from the BIOS.
TEST_F(MenuTest, StartTakesTheCursorFromTheBios) {
    Boot();
    SetBiosCursor(7, 1);
    StartConsole();
    EXPECT_EQ(ConsoleRow(), 7);
    EXPECT_EQ(ConsoleColumn(), 1);
    EXPECT_EQ(ConsoleAttribute(), 0x07) << "7 on 0 at start";
    WriteText("x");
    EXPECT_EQ(pc().CharAt(7, 1), 'x');
}

// The list selector moves the BIOS cursor onto the current entry; the
// console's next text still goes where the console left off.
TEST_F(MenuTest, TheConsoleKeepsItsOwnPlaceWhereverTheBiosCursorIs) {
    Boot();
    MoveCursor(3, 4);
    // The two characters fill columns 4 and 5, which leaves the console at column 6. That is where
    // "cd" has to continue, although the BIOS cursor has been moved to row 9 in between.
    WriteText("ab");
    SetBiosCursor(9, 8);
    WriteText("cd");
    EXPECT_EQ(z7test::Chars(pc(), 3, 4, 4), "abcd");
    EXPECT_EQ(pc().CharAt(9, 8), 0) << "nothing written at the BIOS cursor";
    // The machine counts from 0: after "cd" the console stands at row 3, column 8, which is 2 and
    // 7 here.
    EXPECT_EQ(pc().machine().CursorRow(), 2) << "the BIOS cursor shows the console's again";
    EXPECT_EQ(pc().machine().CursorColumn(), 7);
    // The cursor is displaced a second time to check the line end too: it must lead from the
    // console's row 3 to row 4, not from row 9 to row 10.
    SetBiosCursor(9, 8);
    WriteLine("");
    WriteText("e");
    EXPECT_EQ(pc().CharAt(4, 1), 'e');
}

// A text fits when column + length - 1 is at most 80. From column 60, 21 characters end exactly on
// column 80, while 22 would end on 81 and so move down whole. At column 1 a line end would gain no
// room, so an overlong text starts where it is and wraps.
TEST_F(MenuTest, WriteTextStartsOnTheNextRowWhenTheTextDoesNotFit) {
    struct Case {
        const char* name;
        int column;
        int length;
        bool lineEndFirst;
    };
    const Case cases[] = {
        {"54 characters at column 60", 60, 54, true},
        {"21 characters at column 60 fit exactly", 60, 21, false},
        {"22 characters at column 60", 60, 22, true},
        {"a long text at column 1 wraps with no line end first", 1, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        MoveCursor(5, static_cast<int16_t>(c.column));
        // The leading A marks where the text begins; the x characters only make up the length.
        WriteText("A" + std::string(static_cast<size_t>(c.length - 1), 'x'));
        if (c.lineEndFirst) {
            // A cell that still holds 0 has not been written since Boot, so this also rules out
            // blanks written to pad the row.
            EXPECT_EQ(pc().CharAt(5, c.column), 0);
            EXPECT_EQ(pc().CharAt(6, 1), 'A');
        } else {
            EXPECT_EQ(pc().CharAt(5, c.column), 'A');
        }
    }
}

TEST_F(MenuTest, WriteLineOfAnEmptyTextIsABareLineEnd) {
    Boot();
    MoveCursor(5, 30);
    WriteLine("");
    EXPECT_EQ(ConsoleRow(), 6);
    EXPECT_EQ(ConsoleColumn(), 1);
    // Row 5 counted from 0 is the console's row 6: the BIOS cursor follows a bare line end too.
    EXPECT_EQ(pc().machine().CursorRow(), 5);
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(pc().CharAt(5, column), 0) << column;
}

// A full row leaves the console at column 81, a wrap that is still pending. A line end or the next
// character uses up that pending wrap instead of adding a second one, so a title of exactly 80
// characters is not followed by an empty row.
TEST_F(MenuTest, AFullRowWrapsOnlyOnce) {
    Boot();
    WriteLine(std::string(80, '=')); // the title row of the menu screen
    EXPECT_EQ(ConsoleRow(), 2);
    EXPECT_EQ(ConsoleColumn(), 1);
    WriteText(std::string(80, '-'));
    EXPECT_EQ(ConsoleRow(), 2) << "the wrap waits for the next character";
    EXPECT_EQ(ConsoleColumn(), 81);
    EXPECT_EQ(pc().machine().CursorColumn(), 79) << "the BIOS cursor stays on the row";
    WriteText("+");
    EXPECT_EQ(pc().CharAt(3, 1), '+');
}

TEST_F(MenuTest, MovingDownFromRow24ScrollsRows1To24Only) {
    Boot();
    uint8_t* page = pc().machine().VideoPage(0);
    // Each cell takes two bytes, the character and then its attribute, and 24 full rows come
    // before row 25. The mark and its unusual colour show whether scrolling touches that row.
    page[2 * (24 * 80)] = '#'; // row 25, column 1
    page[2 * (24 * 80) + 1] = 0x4E;
    // Gives attribute 0x17: the background keeps only its low three bits, so 9 becomes 1 in the
    // high digit, and the foreground 7 is the low digit.
    SetColors(7, 9);
    MoveCursor(1, 1);
    WriteText("top");
    MoveCursor(24, 1);
    // The text lands on row 24 and its line end scrolls, so it is found on row 23 while the
    // console stays on row 24.
    WriteLine("bottom");
    EXPECT_EQ(ConsoleRow(), 24);
    EXPECT_EQ(pc().Row(23).substr(0, 6), "bottom");
    EXPECT_EQ(pc().Row(24), std::string(80, ' '));
    EXPECT_EQ(pc().AttrAt(24, 1), 0x17) << "the new row in the current attribute";
    EXPECT_EQ(pc().CharAt(25, 1), '#');
    EXPECT_EQ(pc().AttrAt(25, 1), 0x4E);
    // A row that fills up on row 24 scrolls when the next character comes.
    MoveCursor(24, 1);
    // Filling row 24 must not scroll yet, which is why "bottom" is still on row 23 afterwards.
    // Only the "!" carries out the pending wrap, pushing the z row up and starting the new row 24.
    WriteText(std::string(80, 'z'));
    EXPECT_EQ(pc().Row(23).substr(0, 6), "bottom");
    WriteText("!");
    EXPECT_EQ(pc().Row(23), std::string(80, 'z'));
    EXPECT_EQ(pc().CharAt(24, 1), '!');
    EXPECT_EQ(pc().CharAt(25, 1), '#');
}

TEST_F(MenuTest, ClearScreenBlanksTheTextAreaInTheCurrentAttribute) {
    Boot();
    uint8_t* page = pc().machine().VideoPage(0);
    // Fills all 25 rows, one more than ClearScreen may touch, so that row 25 can prove it was left
    // alone.
    for (int i = 0; i < 80 * 25; ++i) {
        page[2 * i] = 'q';
        page[2 * i + 1] = 0x70;
    }
    SetColors(7, 9);
    MoveCursor(10, 10);
    ClearScreen();
    EXPECT_EQ(ConsoleRow(), 1);
    EXPECT_EQ(ConsoleColumn(), 1);
    EXPECT_EQ(pc().machine().CursorRow(), 0);
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(pc().Row(row), std::string(80, ' '));
        EXPECT_EQ(pc().AttrAt(row, 80), 0x17);
    }
    EXPECT_EQ(pc().Row(25), std::string(80, 'q'));
    EXPECT_EQ(pc().AttrAt(25, 1), 0x70);
}

// The attribute is background bits 0 to 2 shifted up four, plus the foreground's low four bits,
// plus 0x80 when the foreground is 16 or more. For 20 on 1 that is 0x10 + 0x04 + 0x80 = 0x94.
TEST_F(MenuTest, SetColorsTakesEffectOnWhatIsWrittenLater) {
    struct Case {
        const char* name;
        int16_t foreground, background;
        uint8_t attribute;
    };
    const Case cases[] = {
        {"light grey on blue", 7, 9, 0x17},  {"white on blue", 15, 9, 0x1F},
        {"light grey on black", 7, 0, 0x07}, {"white on black", 15, 0, 0x0F},
        {"blinking", 20, 1, 0x94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        WriteText("a");
        SetColors(c.foreground, c.background);
        // Checked after SetColors and before the next write: a change of colours must not repaint
        // what is already on the screen.
        EXPECT_EQ(pc().AttrAt(1, 1), 0x07);
        WriteText("b");
        EXPECT_EQ(pc().AttrAt(1, 2), c.attribute);
    }
}

// The beep must not pass through the console as a character: the position stays, the cell under it
// stays unwritten and nothing reaches standard output.
TEST_F(MenuTest, SoundBellBeepsAndShowsNothing) {
    Boot();
    MoveCursor(3, 7);
    SoundBell();
    EXPECT_EQ(pc().bells, 1);
    EXPECT_EQ(ConsoleRow(), 3);
    EXPECT_EQ(ConsoleColumn(), 7);
    EXPECT_EQ(pc().CharAt(3, 7), 0);
    EXPECT_EQ(pc().standardOutput, "");
}

TEST_F(MenuTest, PollKeyGivesOneKeyOrNothing) {
    Boot();
    pc().Ticks(1).Key('a', 0x1E).ExtendedKey(59);
    // Kept outside the lambda because the run is cut off inside the loop when the script is used
    // up; the keys gathered until then must survive it.
    std::vector<std::string> keys;
    pc().Run([&] {
        for (int i = 0; i < 5; ++i)
            keys.push_back(AsString(PollKey()));
    });
    // An idle poll applies one scripted action: the tick, then each key.
    ASSERT_EQ(keys.size(), 3u) << "the fourth poll found the script used up";
    EXPECT_EQ(keys[0], "");
    EXPECT_EQ(keys[1], "a");
    // The explicit length is needed, since a plain literal would end at its zero character. Scan
    // code 59 is the semicolon.
    EXPECT_EQ(keys[2], std::string("\0;", 2)) << "F1: character 0, then scan code 59";
}

// Blanks are dropped at the front only, so a trailing one stays in the result. Capitalising is
// limited to a to z: the brace, which comes right after z, and the byte 0x84 pass unchanged.
TEST_F(MenuTest, ArgumentTextDropsLeadingBlanksAndCapitalises) {
    struct Case {
        const char* name;
        std::string tail;
        std::string expected;
    };
    const Case cases[] = {
        {"two blanks, a name and one blank", "  menu.cfg ", "MENU.CFG "},
        {"empty", "", ""},
        {"blanks only", "   ", ""},
        {"a tab is not a blank", "\tx", "\tX"},
        {"only a to z change", "a\x84z{1}", "A\x84Z{1}"},
        {"blanks inside stay", " a b  c", "A B  C"},
        {"ends before the carriage return", "ab\rcd", "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::sim::SimConfig config;
        config.machine.commandTail = c.tail;
        Boot(config);
        EXPECT_EQ(AsString(ArgumentText()), c.expected);
    }
}

// The interpreter is the value of the variable named exactly COMSPEC. When it is missing or empty,
// or only a longer name ends that way, \COMMAND.COM is started instead.
TEST_F(MenuTest, RunCommandStartsTheInterpreterWithSlashC) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string program;
    };
    const Case cases[] = {
        {"COMSPEC set",
         {"PATH=C:\\DOS", "COMSPEC=C:\\DOS\\COMMAND.COM", "X=1"},
         "C:\\DOS\\COMMAND.COM"},
        {"COMSPEC not set", {"PATH=C:\\"}, "\\COMMAND.COM"},
        {"no environment strings", {}, "\\COMMAND.COM"},
        {"a name that only ends in COMSPEC", {"XCOMSPEC=A.COM"}, "\\COMMAND.COM"},
        {"COMSPEC empty", {"COMSPEC="}, "\\COMMAND.COM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::sim::SimConfig config;
        config.machine.environment = c.environment;
        Boot(config);
        auto result = pc().Run([] { RunCommand(TextOf("lotus.bat")); });
        // Running a command is not an end of the program: control comes back to the caller.
        EXPECT_FALSE(result.ended);
        ASSERT_EQ(pc().execs.size(), 1u);
        EXPECT_EQ(pc().execs[0].program, c.program);
        EXPECT_EQ(pc().execs[0].tail, "/C lotus.bat");
    }
}

TEST_F(MenuTest, RunCommandPassesTheTextUnchanged) {
    Boot();
    pc().Run([] { RunCommand(TextOf("  dir  /w ")); });
    ASSERT_EQ(pc().execs.size(), 1u);
    // Three blanks follow /C: one belongs to the prefix and two to the text, which is neither
    // trimmed nor capitalised.
    EXPECT_EQ(pc().execs[0].tail, "/C   dir  /w ");
}

TEST_F(MenuTest, AfterACommandTheConsoleGoesOnWhereTheCommandLeftTheCursor) {
    Boot();
    // Stands in for a command that leaves the cursor elsewhere. Ordinary writes ignore a moved
    // BIOS cursor, but after a command the console has to take its position from it again, or it
    // would write over the command's output.
    pc().onExec = [](const platform::sim::ExecRecord&) { SetBiosCursor(12, 1); };
    pc().Run([] { RunCommand(TextOf("x")); });
    EXPECT_EQ(ConsoleRow(), 12);
    EXPECT_EQ(ConsoleColumn(), 1);
}

TEST_F(MenuTest, CommandsOfUpTo124CharactersRun) {
    Boot();
    // With the three characters of "/C " the tail comes to 127. One character more is refused, as
    // the failure cases below show.
    std::string longest(124, 'c');
    pc().Run([&] { RunCommand(TextOf(longest)); });
    ASSERT_EQ(pc().execs.size(), 1u);
    EXPECT_EQ(pc().execs[0].tail, "/C " + longest);
}

// A text that is too long is refused before the interpreter is started, so no exec is recorded and
// the report gives another address. The other two cases do reach the exec call: DOS error 8 is
// reported as out of memory, error 2 as an illegal function call.
TEST_F(MenuTest, RunCommandFailuresAreFatal) {
    struct Case {
        const char* name;
        int length;
        std::optional<uint16_t> execError;
        std::string report;
        size_t execs;
    };
    const Case cases[] = {
        {"125 characters", 125, std::nullopt,
         "Illegal function call in module Z7MENU   at address 0A6C:0014", 0},
        {"no memory for the interpreter", 3, uint16_t{8},
         "Out of memory in module Z7MENU   at address 0A6C:0050", 1},
        {"interpreter not found", 3, uint16_t{2},
         "Illegal function call in module Z7MENU   at address 0A6C:0050", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        pc().execError = c.execError;
        // Answers the report's prompt, which would otherwise wait for a key.
        pc().Key(' ');
        std::string text(static_cast<size_t>(c.length), 'c');
        auto result = pc().Run([&] { RunCommand(TextOf(text)); });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 2) << "a fatal error";
        EXPECT_EQ(pc().execs.size(), c.execs);
        EXPECT_EQ(z7test::Trimmed(pc().Row(2)), c.report);
    }
}

// With a mouse, the console clears, scrolls and writes only while the
// pointer is hidden: the driver puts back the cell it saved under the
// pointer when it hides it, which must never cover a newer character.
TEST_F(MenuTest, TheConsoleWritesOnlyWithThePointerHidden) {
    struct Case {
        const char* name;
        std::string tail;
        std::string menu; // empty: no menu file
        std::function<void(platform::sim::SimPc&)> script;
    };
    const Case cases[] = {
        {"the menu, a command, the menu again and Esc", "", z7test::MenuFile(z7test::Entries(3)),
         [](platform::sim::SimPc& p) { p.Key(13).Key(' ').Key(27); }},
        {"a bell and a redraw", "", z7test::MenuFile(z7test::Entries(3)),
         [](platform::sim::SimPc& p) { p.Key('x').Key(27); }},
        {"the help pages", " ?", "", [](platform::sim::SimPc& p) { p.Key(' ').Key(' ').Key(' '); }},
        {"the missing-file message", " NOFILE.CFG", "", [](platform::sim::SimPc&) {}},
        {"the odd-line block", "", z7test::MenuFile({"One", "one.bat", "Two"}),
         [](platform::sim::SimPc&) {}},
        {"a fatal error", "", z7test::MenuFile({"Long", std::string(125, 'c')}),
         [](platform::sim::SimPc& p) { p.Key(13).Key(' '); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = z7test::Machine(platform::sim::adapters::VgaColour(),
                                      platform::emulated::MouseDriver::Present);
        config.machine.commandTail = c.tail;
        Boot(config);
        // Without this file the program runs into the missing-file message or, with the ?
        // argument, shows its help.
        if (!c.menu.empty())
            pc().WriteFile("Z7MENU.CFG", c.menu);
        c.script(pc());
        // Switched on only after the setup, so the list holds just the calls made during the
        // program's run.
        pc().machine().recording = true;
        z7test::RunMenu(pc());
        // Replays the driver's counter from the recorded calls. The pointer shows only at 0; a
        // show adds one but never goes above 0, and each hide takes one off, so two hides need two
        // shows. Reset and show give 0, then a hide gives -1 and writing is allowed.
        int hideCounter = -1; // as the driver starts
        int writes = 0;
        for (const auto& call : pc().machine().calls) {
            if (call.number == platform::kMouseDriver) {
                if (call.in.ax == platform::mouse::kReset)
                    hideCounter = -1;
                else if (call.in.ax == platform::mouse::kShow && hideCounter < 0)
                    ++hideCounter;
                else if (call.in.ax == platform::mouse::kHide)
                    --hideCounter;
            }
            bool write = call.number == platform::kVideoBios &&
                         (call.in.ah() == platform::video::kScrollUp ||
                          call.in.ah() == platform::video::kWriteCharAttr);
            if (write) {
                ++writes;
                EXPECT_LT(hideCounter, 0)
                    << "a write with the pointer shown, AH=" << static_cast<int>(call.in.ah());
            }
        }
        // Without this, a run that wrote nothing would pass the check above unnoticed.
        EXPECT_GT(writes, 0);
    }
}

// "Hit any key to return to system", then a pause of 9 ticks before the
// keys typed meanwhile are thrown away, however often the program reads the
// clock in a tick.
TEST_F(MenuTest, TheFatalErrorReportPausesNineTicks) {
    // The spread of read rates makes sure the pause is measured in clock ticks: a wait that
    // counted its own reads would flush at a different tick for each rate.
    for (uint32_t readsPerTick : {2u, 64u, 30000u}) {
        SCOPED_TRACE(std::to_string(readsPerTick) + " clock reads a tick");
        platform::sim::SimConfig config;
        config.startTicks = 1000;
        config.clockReadsPerTick = readsPerTick;
        Boot(config);
        pc().machine().PushKey('a', 0x1E); // typed before the report
        pc().Key('x');
        auto result = pc().Run([] { FatalError(error::kDiskNotReady, ErrorPlace::Read); });
        EXPECT_TRUE(result.ended);
        ASSERT_EQ(pc().flushTicks.size(), 1u);
        // The start at 1000 plus nine ticks. The flush comes after the pause, so keys typed during
        // it are discarded as well.
        EXPECT_EQ(pc().flushTicks[0], 1009u);
        EXPECT_TRUE(pc().script().empty()) << "the key after the pause ended it";
    }
}

// Both input and output must be devices for the prompt to appear. If either is redirected, the
// program ends with the same report and status but without pause, flush or wait, so the scripted
// key is left over.
TEST_F(MenuTest, TheFatalErrorReportWaitsForAKeyUnlessRedirected) {
    struct Case {
        const char* name;
        bool inputIsDevice, outputIsDevice;
        bool prompt;
    };
    const Case cases[] = {
        {"console", true, true, true},
        {"input redirected", false, true, false},
        {"output redirected", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::sim::SimConfig config;
        config.inputIsDevice = c.inputIsDevice;
        config.outputIsDevice = c.outputIsDevice;
        Boot(config);
        // Leaves the cursor in the middle of a row, so the report has to begin with a line end of
        // its own and comes out on row 6.
        MoveCursor(5, 10);
        WriteText("before");
        pc().Key('x');
        auto result = pc().Run([] { FatalError(error::kDiskNotReady, ErrorPlace::Read); });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 2) << "a fatal error";
        EXPECT_EQ(z7test::Trimmed(pc().Row(5)), "         before");
        EXPECT_EQ(z7test::Trimmed(pc().Row(6)),
                  "Disk not ready in module Z7MENU   at address 0A1F:00B2");
        if (c.prompt) {
            EXPECT_EQ(z7test::Trimmed(pc().Row(8)), "Hit any key to return to system");
            EXPECT_EQ(pc().flushes, 1);
            EXPECT_TRUE(pc().script().empty()) << "one key was waited for";
            // The report is on row 6, an empty row follows, and the prompt on row 8 ends its line.
            // Without the prompt the console stops right below the report, on row 7.
            EXPECT_EQ(ConsoleRow(), 9);
        } else {
            EXPECT_EQ(z7test::Trimmed(pc().Row(8)), "");
            EXPECT_EQ(pc().flushes, 0);
            EXPECT_EQ(pc().script().size(), 1u);
            EXPECT_EQ(ConsoleRow(), 7);
        }
    }
}

// PushKey puts y into the keyboard buffer at once, while the scripted n arrives only when the
// program waits. Had y answered the prompt, n would still be in the script at the end.
TEST_F(MenuTest, KeysTypedBeforeTheReportDoNotAnswerIt) {
    Boot();
    pc().machine().PushKey('y', 0x15); // typed ahead
    pc().Key('n');
    auto result = pc().Run([] { FatalError(error::kFileNotFound, ErrorPlace::Open); });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(pc().flushes, 1);
    EXPECT_TRUE(pc().script().empty()) << "the key after the flush ended the wait";
}

// Unlike the nine-tick test, this one sets no clock rate. Getting a result back at all shows that
// the pause did not go on for ever.
TEST_F(MenuTest, ThePauseEndsWhenTheClockDoesNotMove) {
    Boot();
    pc().Key(' ');
    auto result = pc().Run([] { FatalError(error::kOutOfStringSpace, ErrorPlace::StringSpace); });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(z7test::Trimmed(pc().Row(2)),
              "Out of string space in module Z7MENU   at address 0A0B:0021");
}

// Two operations with one address could not be told apart in a report. The loop counts from 0 to
// StringSpace, so that has to stay the last place for all of them to be covered.
TEST(FatalErrorPlaces, EveryOperationHasItsOwnPlace) {
    std::vector<std::pair<uint16_t, uint16_t>> seen;
    for (uint8_t p = 0; p <= static_cast<uint8_t>(ErrorPlace::StringSpace); ++p) {
        CodeAddress a = PlaceAddress(static_cast<ErrorPlace>(p));
        std::pair<uint16_t, uint16_t> pair{a.segment, a.offset};
        // Looked up before the pair is added, so a place is compared with the earlier ones and not
        // with itself.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), pair), 0) << "place " << int(p);
        seen.push_back(pair);
    }
}

// These texts open the fatal error reports, as "Disk not ready" does in the redirection test, so a
// changed wording has to be changed there too.
TEST(ErrorMessages, TheRunTimeTable) {
    const std::pair<int16_t, const char*> table[] = {
        {5, "Illegal function call"}, {7, "Out of memory"},       {14, "Out of string space"},
        {53, "File not found"},       {57, "Device I/O error"},   {64, "Bad file name"},
        {67, "Too many files"},       {68, "Device unavailable"}, {70, "Permission denied"},
        {71, "Disk not ready"},       {72, "Disk-media error"},   {75, "Path/File access error"},
        {76, "Path not found"},
    };
    for (const auto& [number, message] : table)
        EXPECT_EQ(ErrorMessage(number), message) << number;
}

} // namespace
