// The program cycle end to end on the simulated PC: start, colours, mouse,
// arguments, the command launch and the reload.
#include <string>
#include <vector>

#include "menu/state.h"
#include "tests/menu/menu_test_support.h"

namespace {

using platform::emulated::MouseDriver;
using platform::sim::SimConfig;
namespace adapters = platform::sim::adapters;
using namespace z7test;

// A double click on the text cell: a release seen first, then two presses
// two ticks apart.
void DoubleClick(platform::sim::SimPc& pc, uint16_t row, uint16_t column) {
    // The input is queued before the program runs: button down after 10 ticks, up at 11, down
    // again at 12 and up at 13. The opening wait lets the button be seen as up first, and the
    // waits between set the distance of the two presses.
    pc.Ticks(10).MouseAtCell(1, row, column).Ticks(1).MouseAtCell(0, row, column).Ticks(1);
    pc.MouseAtCell(1, row, column).Ticks(1).MouseAtCell(0, row, column);
}

TEST_F(MenuTest, OnePassADoubleClickRunsTheEntryAndTheMenuComesBack) {
    SimConfig config = Machine(adapters::VgaColour(), MouseDriver::Present);
    // The launch takes the interpreter's path from COMSPEC, so this entry is what the program of
    // the first exec is compared with below.
    config.machine.environment = {"COMSPEC=C:\\COMMAND.COM"};

    // Up to the key prompt after the command.
    Boot(config);
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(6)));
    // The picture puts window line n on row 5 + n, so entry 4 is on row 9. Column 12 lies inside
    // the 65 columns of a description, which start at column 8.
    DoubleClick(pc(), 9, 12); // entry 4 on row 9
    auto result = RunMenu(pc());
    // The run stops when the program wants a key and none is queued, so the screen and the state
    // can be checked as they stand at the prompt.
    EXPECT_FALSE(result.ended) << "waits for the key";
    EXPECT_EQ(menu::DisplayCode, 7);
    ASSERT_EQ(pc().execs.size(), 1u);
    EXPECT_EQ(pc().execs[0].program, "C:\\COMMAND.COM");
    EXPECT_EQ(pc().execs[0].tail, "/C run4.bat");
    Picture prompt;
    prompt.Fill(1, 1, 24, 80, ' ', 0x07);
    prompt.Put(23, 5, "Please press a key to return to the menu.", 0x07);
    ExpectScreen(pc(), prompt);
    EXPECT_EQ(pc().machine().Mouse().hideCounter, -1) << "the pointer is hidden";

    // The key, and the reloaded menu with entry 4 current.
    Boot(config);
    // The second boot starts afresh: the file and the clicks are given again, and the single exec
    // expected afterwards shows that the first run's record is gone.
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(6)));
    DoubleClick(pc(), 9, 12);
    pc().Key('k');
    result = RunMenu(pc());
    EXPECT_FALSE(result.ended) << "waits in the menu";
    EXPECT_EQ(pc().execs.size(), 1u);
    // The reload keeps the launched entry current instead of going back to entry 1.
    EXPECT_EQ(menu::Choice, 4);
    ExpectScreen(pc(), MenuScreen(kColourScheme, true, Descriptions(1, 6), 4));
    EXPECT_EQ(pc().machine().Mouse().hideCounter, 0) << "shown again by the cycle start";
    EXPECT_EQ(pc().bells, 0);
}

TEST_F(MenuTest, TheCycleStartSetsUpTheMouseOnlyWhenThereIsOne) {
    struct Case {
        const char* name;
        MouseDriver mouse;
        int16_t found;
    };
    // MouseFound is -1 for found and 0 for not found; the branch below relies on -1 converting to
    // true.
    const Case cases[] = {{"mouse", MouseDriver::Present, -1},
                          {"driver without a mouse", MouseDriver::NoMouse, 0},
                          {"no driver", MouseDriver::Absent, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), c.mouse));
        pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(2)));
        RunMenu(pc());
        EXPECT_EQ(menu::MouseFound, c.found);
        const auto& m = pc().machine().Mouse();
        if (c.found) {
            EXPECT_EQ(m.mickeysX, 20);
            EXPECT_EQ(m.mickeysY, 20);
            // The limits are in the driver's units, eight to a text cell and counted from 0. 56 /
            // 8 = 7 is column 8, where the descriptions start, and 592 / 8 = 74 is column 75; 40 /
            // 8 = 5 is row 6, the first entry's row, and 160 / 8 = 20 is row 21, the last one
            // inside the frame.
            EXPECT_EQ(m.minX, 56);
            EXPECT_EQ(m.maxX, 592);
            EXPECT_EQ(m.minY, 40);
            EXPECT_EQ(m.maxY, 160);
            EXPECT_EQ(m.hideCounter, 0);
            EXPECT_EQ(Trimmed(pc().Row(3)),
                      "   Please make your selection:                            Mouse enabled");
        } else {
            // These are the values the simulated driver starts with, 639 being the last unit of 80
            // columns of eight. A setup call made without a mouse would change them.
            EXPECT_EQ(m.mickeysX, 8) << "the speed is not set";
            EXPECT_EQ(m.maxX, 639) << "nor the window";
            EXPECT_EQ(Trimmed(pc().Row(3)),
                      "   Please make your selection:  Use the arrow keys and ENTER to select.");
        }
    }
}

// The pointer is shown only once the driver knows its speed and window, so
// it never appears outside the window.
TEST_F(MenuTest, TheCycleStartSetsTheSpeedAndTheWindowBeforeShowingThePointer) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(2)));
    // Recording has to be on before the run, because the calls compared here come at the cycle
    // start.
    pc().machine().recording = true;
    RunMenu(pc());
    std::vector<uint16_t> functions;
    // Keeping the first five driver calls leaves out whatever the menu asks of the driver while it
    // waits. Fewer than five would fail too, since the vectors would differ in length.
    for (const auto& call : pc().machine().calls)
        if (call.number == platform::kMouseDriver && functions.size() < 5)
            functions.push_back(call.in.ax);
    const std::vector<uint16_t> expected = {platform::mouse::kReset, platform::mouse::kSpeed,
                                            platform::mouse::kXLimits, platform::mouse::kYLimits,
                                            platform::mouse::kShow};
    EXPECT_EQ(functions, expected);
}

TEST_F(MenuTest, TheDisplayTypeChoosesTheScheme) {
    struct Case {
        const char* name;
        platform::emulated::AdapterProfile adapter;
        int16_t code;
        bool colour;
    };
    // The flag pins the scheme chosen for each display code and does not follow the adapter's
    // name: code 9, a colour MCGA, is expected in the monochrome scheme, and code 11, a VGA with a
    // monochrome monitor, in the colour one.
    const Case cases[] = {
        {"monochrome adapter", adapters::Monochrome(), 1, false},
        {"CGA", adapters::Cga(), 3, true},
        {"EGA monochrome", adapters::Ega(1, 0x09), 4, false},
        {"EGA colour", adapters::Ega(0, 0x09), 5, true},
        {"VGA in the monochrome mode", adapters::VgaColourInMonoMode(), 6, false},
        {"VGA colour", adapters::VgaColour(), 7, true},
        {"MCGA monochrome", adapters::Mcga(0x0B), 8, false},
        {"MCGA colour", adapters::Mcga(0x0C), 9, false},
        {"EGA with an enhanced display", adapters::Ega(0, 0x06), 10, true},
        {"VGA with a monochrome monitor", adapters::VgaMono(), 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(c.adapter, MouseDriver::Absent));
        pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(1)));
        RunMenu(pc());
        EXPECT_EQ(menu::DisplayCode, c.code);
        EXPECT_EQ(menu::Background, c.colour ? 9 : 0);
        EXPECT_EQ(menu::HighlightColor, c.colour ? 12 : 15);
        EXPECT_EQ(menu::TextColor, 7);
        EXPECT_EQ(menu::ListBackground, 0);
        // An attribute byte is background * 16 + foreground. The title is 15 on 1 in colour, 0x1F,
        // and 15 on 0 in monochrome, 0x0F. Row 6, column 8 is the current entry, HighlightColor on
        // ListBackground: 12 on 0 gives 0x0C, 15 on 0 gives 0x0F.
        EXPECT_EQ(pc().AttrAt(1, 1), c.colour ? 0x1F : 0x0F);
        EXPECT_EQ(pc().AttrAt(6, 8), c.colour ? 0x0C : 0x0F);
    }
}

TEST_F(MenuTest, TheArgumentTextNamesTheMenuFileOrAsksForHelp) {
    struct Case {
        const char* name;
        std::string tail;
        std::string firstRow; // what row 1 shows: the help or the menu
        std::string entry;    // the first entry of the menu shown
    };
    // A question mark anywhere in the text asks for help, even inside a name. Without one, a slash
    // leaves the default file in use, as a/b.cfg shows. Otherwise the first word is the file name:
    // leading blanks are skipped and the next blank ends it, but a tab does not.
    const Case cases[] = {
        {"?", " ?", "Z7Menu v1.0", ""},
        {"/?", " /?", "Z7Menu v1.0", ""},
        {"menu.cfg?", " menu.cfg?", "Z7Menu v1.0", ""},
        {"a?b", " a?b", "Z7Menu v1.0", ""},
        {"empty", "", "Z7 Menu System", "Default"},
        {"blanks only", "   ", "Z7 Menu System", "Default"},
        {"/x", " /x", "Z7 Menu System", "Default"},
        {"myfile.cfg", " myfile.cfg", "Z7 Menu System", "Mine"},
        {"a/b.cfg", " a/b.cfg", "Z7 Menu System", "Default"},
        {"a blank after the name", " myfile.cfg ", "Z7 Menu System", "Mine"},
        {"a second word", " myfile.cfg other.cfg", "Z7 Menu System", "Mine"},
        {"a tab is part of the name", " a.cfg\tb", "Z7 Menu System", "Tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimConfig config = Machine(adapters::VgaColour(), MouseDriver::Absent);
        config.machine.commandTail = c.tail;
        Boot(config);
        pc().WriteFile("Z7MENU.CFG", MenuFile({"Default", "d.bat"}));
        pc().WriteFile("MYFILE.CFG", MenuFile({"Mine", "m.bat"}));
        // There is no plain A.CFG on the disk, so the entry "Tab" can appear only if the tab and
        // the letter after it were kept in the name.
        pc().WriteFile("A.CFG\tB", MenuFile({"Tab", "t.bat"}));
        bool help = c.entry.empty();
        if (help) {
            // A name is never tested: the first search or open would fail.
            pc().findFault = platform::sim::Fault{};
            pc().findFault->error = 2;
            pc().openFault = pc().findFault;
        }
        auto result = RunMenu(pc());
        EXPECT_FALSE(result.ended);
        EXPECT_EQ(Trimmed(pc().Row(1)), c.firstRow);
        if (help) {
            // A fault that is still set was not used up, so the help came up without a search for
            // a file or an open.
            EXPECT_TRUE(pc().findFault.has_value());
            EXPECT_TRUE(pc().openFault.has_value());
        } else {
            EXPECT_EQ(Chars(pc(), 6, 8, static_cast<int>(c.entry.size())), c.entry);
        }
    }
}

TEST_F(MenuTest, EscOnTheMenuClearsTheScreenAndEnds) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(3)));
    pc().Key(27);
    // The run is an argument, so it is finished before ExpectQuit reads the screen and the mouse
    // state through the reference.
    ExpectQuit(pc(), RunMenu(pc()));
    EXPECT_TRUE(pc().execs.empty());
}

TEST_F(MenuTest, EnterRunsTheCurrentEntryThroughTheInterpreter) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", MenuFile(ExampleMenu()));
    // Enter launches entry 1 and the space answers the key prompt; without it the prompt would
    // take the first arrow. Extended key 80 is the down arrow: three presses lead from entry 1
    // over 2 and the separator 3 to entry 4. If the separator were skipped, they would end on
    // entry 5 and its Scan command.
    pc().Key(13).Key(' ').ExtendedKey(80).ExtendedKey(80).ExtendedKey(80).Key(13);
    RunMenu(pc());
    ASSERT_EQ(pc().execs.size(), 2u);
    EXPECT_EQ(pc().execs[0].program, "\\COMMAND.COM");
    EXPECT_EQ(pc().execs[0].tail, "/C lotus.bat");
    EXPECT_EQ(pc().execs[1].tail, "/C Format A: /u") << "the second menu started at entry 1";
}

TEST_F(MenuTest, TheKeyPromptWipesRow23First) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", MenuFile({"Noisy", "noisy.bat"}));
    pc().onExec = [&](const platform::sim::ExecRecord&) {
        uint8_t* page = pc().machine().VideoPage(0);
        // The callback stands in for a command that leaves output on row 23. That row has index
        // 22, and each cell takes two bytes, the character and then its attribute, so column 0
        // starts at byte 2 * 22 * 80 = 3520.
        for (int column = 0; column < 80; ++column) {
            page[2 * (22 * 80 + column)] = '*';
            page[2 * (22 * 80 + column) + 1] = 0x4F;
        }
    };
    pc().Key(13);
    RunMenu(pc());
    std::string row = pc().Row(23);
    // Four stars, 41 characters of prompt, 33 blanks and two stars make 80. The wipe thus covers
    // columns 5 to 78, and the attribute checks below look at both sides of each edge.
    EXPECT_EQ(row, "****Please press a key to return to the menu." + std::string(33, ' ') + "**");
    EXPECT_EQ(pc().AttrAt(23, 4), 0x4F);
    EXPECT_EQ(pc().AttrAt(23, 5), 0x07);
    EXPECT_EQ(pc().AttrAt(23, 78), 0x07);
    EXPECT_EQ(pc().AttrAt(23, 79), 0x4F);
}

TEST_F(MenuTest, ABlankCommandBringsTheMenuStraightBack) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", MenuFile({"Blank", "     ", "Other", "o.bat"}));
    pc().machine().recording = true;
    // Enter is the only key queued. If the blank command led to the key prompt, the run would stop
    // there and not on the second menu that the picture expects.
    pc().Key(13);
    RunMenu(pc());
    EXPECT_TRUE(pc().execs.empty());
    // The menu, the one clear of the launch, the menu again.
    EXPECT_EQ(ClearScreens(pc()), 3);
    ExpectScreen(pc(), MenuScreen(kColourScheme, false, {"Blank", "Other"}, 1));
}

TEST_F(MenuTest, ACommandThatRewritesTheMenuFileChangesTheNextMenu) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
    pc().WriteFile("Z7MENU.CFG", MenuFile({"Edit the menu", "edit.bat", "Second", "s.bat"}));
    // The file is replaced while the command runs, after the first menu was read, so the three new
    // entries can come only from a second reading.
    pc().onExec = [&](const platform::sim::ExecRecord&) {
        pc().WriteFile("Z7MENU.CFG",
                       MenuFile({"New one", "n1.bat", "New two", "n2.bat", "New three", "n3.bat"}));
    };
    pc().Key(13).Key(' ');
    RunMenu(pc());
    EXPECT_EQ(menu::EntryCount, 3);
    ExpectScreen(pc(), MenuScreen(kColourScheme, true, {"New one", "New two", "New three"}, 1));
}

TEST_F(MenuTest, CommandsLongerThan124CharactersAreFatal) {
    struct Case {
        const char* name;
        size_t length;
        bool runs;
    };
    // The tail is the command after "/C ", three characters more: 124 give a tail of 127, the
    // longest that runs, and 125 would give 128.
    const Case cases[] = {{"124 characters run", 124, true},
                          {"125 characters raise error 5", 125, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
        std::string command(c.length, 'c');
        pc().WriteFile("Z7MENU.CFG", MenuFile({"Long", command}));
        // The space serves both cases: it answers the key prompt after a command that ran, or the
        // error screen that waits for a key before the program ends. The first case then stops in
        // the reloaded menu, so its run has not ended.
        pc().Key(13).Key(' ');
        auto result = RunMenu(pc());
        EXPECT_EQ(result.ended, !c.runs);
        EXPECT_EQ(pc().execs.size(), c.runs ? 1u : 0u);
        if (!c.runs) {
            EXPECT_EQ(result.status, 2) << "a fatal error";
            EXPECT_EQ(Trimmed(pc().Row(2)),
                      "Illegal function call in module Z7MENU   at address 0A6C:0014");
            EXPECT_EQ(Trimmed(pc().Row(4)), "Hit any key to return to system");
        }
    }
}

TEST_F(MenuTest, AnInterpreterThatCannotStartIsFatal) {
    struct Case {
        const char* name;
        uint16_t dosError;
        const char* report;
    };
    // DOS error 8 has a message of its own, while 2 is reported as an illegal function call. Both
    // name the same address, which differs from that of a command that is too long.
    const Case cases[] = {
        {"out of memory", 8, "Out of memory in module Z7MENU   at address 0A6C:0050"},
        {"file not found", 2, "Illegal function call in module Z7MENU   at address 0A6C:0050"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
        pc().WriteFile("Z7MENU.CFG", MenuFile({"Run", "r.bat"}));
        pc().execError = c.dosError;
        pc().Key(13).Key(' ');
        auto result = RunMenu(pc());
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 2) << "a fatal error";
        EXPECT_EQ(Trimmed(pc().Row(2)), c.report);
    }
}

} // namespace
