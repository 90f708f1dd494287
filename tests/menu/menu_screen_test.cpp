// The menu screen: its layout in both schemes, the judging of the
// selector's results, and the menus with no entries or too many.
#include <string>
#include <vector>

#include "menu/state.h"
#include "tests/menu/menu_test_support.h"
#include "tests/support/mixed_descriptions.h"

namespace {

using platform::emulated::MouseDriver;
namespace adapters = platform::sim::adapters;
using namespace z7test;

// These are the first lines of the pairs in ExampleMenu and have to change with it. The single
// blank is an entry like the others and takes up a row.
std::vector<std::string> ExampleDescriptions() {
    return {"LOTUS 1-2-3  v2.3", "FoxPro v2.0", " ", "Format A: Drive", "Scan A: Drive"};
}

TEST_F(MenuTest, TheMenuScreenFollowsTheLayoutTable) {
    struct Case {
        const char* name;
        platform::emulated::AdapterProfile adapter;
        MouseDriver mouse;
        Scheme scheme;
    };
    // The scheme follows the video mode, not the adapter: a colour VGA in monochrome mode gets the
    // monochrome one. Absent and NoMouse are two different driver states, and both must lead to
    // the line about the arrow keys.
    const Case cases[] = {
        {"colour with a mouse", adapters::VgaColour(), MouseDriver::Present, kColourScheme},
        {"colour without a mouse", adapters::VgaColour(), MouseDriver::Absent, kColourScheme},
        {"monochrome with a mouse", adapters::Monochrome(), MouseDriver::Present,
         kMonochromeScheme},
        {"monochrome without a mouse", adapters::VgaColourInMonoMode(), MouseDriver::NoMouse,
         kMonochromeScheme},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(c.adapter, c.mouse));
        pc().WriteFile("Z7MENU.CFG", MenuFile(ExampleMenu()));
        auto result = RunMenu(pc());
        EXPECT_FALSE(result.ended);
        ExpectScreen(
            pc(), MenuScreen(c.scheme, c.mouse == MouseDriver::Present, ExampleDescriptions(), 1));
    }
}

TEST_F(MenuTest, TheWindowShowsUpTo15EntriesFromRow6) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(30)));
    pc().ExtendedKey(80).ExtendedKey(80); // Down twice
    RunMenu(pc());
    ExpectScreen(pc(), MenuScreen(kColourScheme, false, Descriptions(1, 15), 3));
}

TEST_F(MenuTest, EveryOtherResultRingsTheBellAndRedrawsTheScreen) {
    struct Case {
        const char* name;
        std::function<void(platform::sim::SimPc&)> script;
    };
    // MouseAtCell takes the buttons (1 left, 2 right, 4 middle), then row and column. Five entries
    // fill rows 6 to 10, so row 18 is off them. They are padded to 65 characters from column 8 and
    // end at column 72, so column 74 is beyond the text although still inside the frame.
    const Case cases[] = {
        {"a letter key", [](platform::sim::SimPc& pc) { pc.Key('x'); }},
        {"F1", [](platform::sim::SimPc& pc) { pc.ExtendedKey(59); }},
        {"a right click", [](platform::sim::SimPc& pc) { pc.MouseAtCell(2, 7, 10); }},
        {"a middle click", [](platform::sim::SimPc& pc) { pc.MouseAtCell(4, 7, 10); }},
        {"a left click off the entries",
         [](platform::sim::SimPc& pc) { pc.Ticks(1).MouseAtCell(1, 18, 20); }},
        {"a left click beyond an entry's text",
         [](platform::sim::SimPc& pc) { pc.Ticks(1).MouseAtCell(1, 6, 74); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
        pc().WriteFile("Z7MENU.CFG", MenuFile(ExampleMenu()));
        pc().ExtendedKey(80); // entry 2 current
        c.script(pc());
        pc().machine().recording = true;
        auto result = RunMenu(pc());
        EXPECT_FALSE(result.ended);
        EXPECT_EQ(pc().bells, 1);
        // The count separates a redraw from a screen that was merely left alone, which would look
        // the same in the comparison below.
        EXPECT_EQ(ClearScreens(pc()), 2) << "drawn, then drawn again after the bell";
        EXPECT_TRUE(pc().execs.empty());
        ExpectScreen(pc(), MenuScreen(kColourScheme, true, ExampleDescriptions(), 2));
    }
}

// The window stays where the selector left it: after a bell the entry
// that was current is current again, and Enter runs it.
TEST_F(MenuTest, AfterTheBellTheWindowStaysWhereItWas) {
    struct Case {
        const char* name;
        std::function<void(platform::sim::SimPc&)> bell;
    };
    const Case cases[] = {
        {"a letter key", [](platform::sim::SimPc& pc) { pc.Key('x'); }},
        {"a right click", [](platform::sim::SimPc& pc) { pc.MouseAtCell(2, 7, 10); }},
        {"a click beside the entries",
         [](platform::sim::SimPc& pc) { pc.Ticks(1).MouseAtCell(1, 18, 74); }},
    };
    for (const Case& c : cases) {
        // Two runs for each case, because Enter starts a command and leaves the menu screen; the
        // window and the entry that Enter picks cannot both be checked in one.
        for (bool thenEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (thenEnter ? ", then Enter" : ", the screen"));
            Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
            pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(30)));
            // 19 Downs lead from entry 1 to entry 20. From the 16th entry on each one scrolls, so
            // the window starts at 20 - 14 = 6.
            for (int i = 0; i < 19; ++i)
                pc().ExtendedKey(80); // entry 20 current, window 6 to 20
            c.bell(pc());
            if (thenEnter)
                pc().Key(13);
            RunMenu(pc());
            EXPECT_EQ(pc().bells, 1);
            if (thenEnter) {
                ASSERT_EQ(pc().execs.size(), 1u);
                EXPECT_EQ(pc().execs[0].tail, "/C run20.bat");
            } else {
                ExpectScreen(pc(), MenuScreen(kColourScheme, true, Descriptions(6, 20), 15));
            }
        }
    }
}

// Wherever the program waits, the cursor is where a screen reader should
// read: on the menu at the first cell of the current entry's highlight (at
// start, after keys, a click, the bell and a command), at the key prompt
// after its text.
TEST_F(MenuTest, TheCursorStandsWhereAReaderShouldReadAtEveryWait) {
    using Place = platform::sim::CursorPlace;
    Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(30)));
    pc().ExtendedKey(80).ExtendedKey(80);                        // Down twice: entry 3
    pc().Key('x');                                               // the bell
    pc().Ticks(1).MouseAtCell(1, 10, 12).MouseAtCell(0, 10, 12); // a click on entry 5
    pc().Key(13).Key(' ');                                       // Enter, a key at the prompt
    pc().ExtendedKey(72).ExtendedKey(79); // Up to entry 4, End: entry 30 on row 20
    pc().Key(27);
    auto result = RunMenu(pc());
    ExpectQuit(pc(), result);
    // One place for each of the 11 script steps, taken while the program waits for it; a tick is a
    // step of its own, and so are the press and the release. Entry k of the first window is on row
    // 5 + k, so entry 5 is on row 10. The third {8, 8} is the wait before the click's tick. {23,
    // 46} is the key prompt, after which the menu returns to entry 5.
    EXPECT_EQ(pc().cursorsAtIdle, (std::vector<Place>{{6, 8},
                                                      {7, 8},
                                                      {8, 8},
                                                      {8, 8},
                                                      {8, 8},
                                                      {10, 8},
                                                      {10, 8},
                                                      {23, 46},
                                                      {10, 8},
                                                      {9, 8},
                                                      {20, 8}}));
}

// After a command and the reload the entry just run is current in the
// window it was picked in; a shorter menu file shows its last entries.
TEST_F(MenuTest, AfterACommandTheWindowStaysWhereItWas) {
    struct Case {
        const char* name;
        int entriesAfter; // in the menu file the command leaves
        int first, last, currentLine;
    };
    const Case cases[] = {
        {"the same file", 500, 470, 484, 1},
        {"a file of 100 entries", 100, 86, 100, 15},
        {"a file of 475 entries", 475, 461, 475, 10},
        {"a file of 10 entries", 10, 1, 10, 10},
    };
    for (const Case& c : cases) {
        for (bool enterAgain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (enterAgain ? ", then Enter" : ", the screen"));
            Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
            pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(500)));
            // Stands in for a command that edits the menu file: it runs before the reload, so the
            // program comes back to a file of another length. The captured case outlives the run,
            // which ends within this iteration.
            pc().onExec = [&](const platform::sim::ExecRecord&) {
                pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(c.entriesAfter)));
            };
            pc().ExtendedKey(79); // End: entry 500, window 486 to 500
            // The first 14 Ups move the highlight from 500 to 486, the top of the window; the
            // other 16 scroll, and 486 - 16 = 470.
            for (int i = 0; i < 30; ++i)
                pc().ExtendedKey(72); // Up to entry 470, window 470 to 484
            // The blank answers the key prompt after the command. Without it the program would not
            // get back to the menu and load the changed file.
            pc().Key(13).Key(' ');
            if (enterAgain)
                pc().Key(13);
            RunMenu(pc());
            ASSERT_EQ(pc().execs.size(), enterAgain ? 2u : 1u);
            EXPECT_EQ(pc().execs[0].tail, "/C run470.bat");
            // The number follows from the window: for 475 entries 461 + 10 - 1 = 470, for 100
            // entries 86 + 15 - 1 = 100.
            if (enterAgain)
                EXPECT_EQ(pc().execs[1].tail,
                          "/C run" + std::to_string(c.first + c.currentLine - 1) + ".bat")
                    << "Enter runs the entry that shows as current";
            else
                ExpectScreen(pc(), MenuScreen(kColourScheme, false, Descriptions(c.first, c.last),
                                              c.currentLine));
        }
    }
}

// Entries of 65 and of 70 characters: after a scroll or a page move each
// row of the window shows the entry on it and no character of another.
TEST_F(MenuTest, ScrollingOverLongAndShortDescriptionsLeavesNothingBehind) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 40; ++k) {
        lines.push_back(z7test::MixedDescription(k));
        lines.push_back("run" + std::to_string(k) + ".bat");
    }
    // Takes the keys by value and returns the longer copy, so a case can put other keys before the
    // repeated one, as in End and 16 Ups.
    auto repeat = [](std::vector<uint8_t> keys, uint8_t key, int n) {
        keys.insert(keys.end(), n, key);
        return keys;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> keys; // scan codes
        int first;                 // entry on the window's first row
    };
    // With 40 entries the last full window starts at 26. 20 Downs reach entry 21, and 21 - 14 = 7.
    // The second PgDn would lead to 31 but stops at 26, and Up then scrolls to 25. From End at
    // entry 40, 16 Ups reach 24, which is above 26 and so becomes the first row.
    const Case cases[] = {
        {"20 Downs", repeat({}, 80, 20), 7},
        {"21 Downs", repeat({}, 80, 21), 8},
        {"PgDn", {81}, 16},
        {"PgDn, PgDn, Up", {81, 81, 72}, 25},
        {"End", {79}, 26},
        {"End, PgUp", {79, 73}, 11},
        {"End, 16 Ups", repeat({79}, 72, 16), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
        pc().WriteFile("Z7MENU.CFG", MenuFile(lines));
        for (uint8_t key : c.keys)
            pc().ExtendedKey(key);
        RunMenu(pc());
        for (int line = 0; line < 15; ++line) {
            std::string shown = z7test::MixedDescription(c.first + line);
            // Brings the shorter texts to 70 with blanks, the width of the longest entry. A
            // character left over from a longer entry then differs from a blank.
            shown.resize(70, ' ');
            EXPECT_EQ(Chars(pc(), 6 + line, 8, 70), shown) << "row " << 6 + line;
            // Column 78 follows directly on the last text column, 77, so a scroll that took in one
            // column too many would damage it.
            EXPECT_EQ(pc().CharAt(6 + line, 78), 0xBA) << "the frame";
        }
    }
}

TEST_F(MenuTest, AMenuWithoutEntriesShowsAnEmptyPanel) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The second file is split after \x1A, since the A that follows is a hex digit and would be
    // read as part of the escape. Everything behind the Ctrl-Z is ignored, which leaves no lines,
    // as in the empty file.
    const Case cases[] = {{"an empty file", ""},
                          {"a file starting with a Ctrl-Z", "\x1A"
                                                            "A\r\na.bat\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
        pc().WriteFile("Z7MENU.CFG", c.bytes);
        // Enter, a double click where an entry would be, a letter: each a
        // bell, as nothing can be picked; then Esc leaves.
        pc().Key(13);
        // Press, release, press, release on the same cell with one tick between them, on the row
        // where entry 1 would stand.
        pc().Ticks(10).MouseAtCell(1, 6, 10).Ticks(1).MouseAtCell(0, 6, 10).Ticks(1);
        pc().MouseAtCell(1, 6, 10).Ticks(1).MouseAtCell(0, 6, 10);
        pc().Key('x');
        pc().machine().recording = true;
        auto result = RunMenu(pc());
        EXPECT_FALSE(result.ended);
        EXPECT_EQ(menu::EntryCount, 0);
        // Enter and the letter ring once each and the clicks at least once; how many bells a
        // double click gives is left open.
        EXPECT_GE(pc().bells, 3);
        EXPECT_TRUE(pc().execs.empty());
        ExpectScreen(pc(), MenuScreen(kColourScheme, true, {}, 0));

        // Esc gets a run of its own, so that zero bells can be checked without those of the script
        // above.
        Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
        pc().WriteFile("Z7MENU.CFG", c.bytes);
        pc().Key(27);
        result = RunMenu(pc());
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(pc().bells, 0);
    }
}

TEST_F(MenuTest, TheEmptyMenuAfterAFullOneRunsNothingOfTheOldEntries) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", MenuFile({"Empty the menu", "empty.bat"}));
    pc().onExec = [&](const platform::sim::ExecRecord&) { pc().WriteFile("Z7MENU.CFG", ""); };
    // The first Enter runs the entry, the blank answers the prompt and the reload finds an empty
    // file. The second Enter must then ring the bell, even if the old command's text is still in
    // memory.
    pc().Key(13).Key(' ').Key(13);
    RunMenu(pc());
    EXPECT_EQ(pc().execs.size(), 1u);
    EXPECT_EQ(pc().bells, 1);
    ExpectScreen(pc(), MenuScreen(kColourScheme, false, {}, 0));
}

TEST_F(MenuTest, OnlyTheFirst500EntriesAreShownAndTheScreenSaysSo) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(503)));
    pc().ExtendedKey(79); // End
    auto result = RunMenu(pc());
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(menu::EntryCount, 500);
    // Lines are counted past the limit of 500 entries: 503 pairs are 1006 lines.
    EXPECT_EQ(menu::LineCount, 1006);
    Picture expected = MenuScreen(kColourScheme, false, Descriptions(486, 500), 15);
    // Written over the finished picture, because the note takes row 24, which MenuScreen leaves
    // blank.
    expected.Put(24, 3, "Only the first 500 entries of Z7MENU.CFG are shown.", 0x1F);
    ExpectScreen(pc(), expected);
}

TEST_F(MenuTest, TheNoteLeavesOutANameTooLongForTheRow) {
    auto config = Machine(adapters::VgaColour(), MouseDriver::Absent);
    // This name has 40 characters. With the 41 others of the note it makes 81, more than the 78
    // cells from column 3 to the end of the row, so the wording without the name is used.
    std::string name = "DIRECTORY.ONE\\DIRECTORY.TWO\\MENUFILE.CFG";
    config.machine.commandTail = " " + name;
    Boot(config);
    pc().WriteFile("DIRECTORY.ONE/DIRECTORY.TWO/MENUFILE.CFG", MenuFile(Entries(501)));
    RunMenu(pc());
    // The two blanks in front are columns 1 and 2; Trimmed cuts at the end of a row and leaves
    // them.
    EXPECT_EQ(Trimmed(pc().Row(24)), "  Only the first 500 entries of the menu file are shown.");
}

// The boundary of the limit: at 500 entries nothing is left out, while 501 in the test above
// already bring the note.
TEST_F(MenuTest, Exactly500EntriesNeedNoNote) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(500)));
    RunMenu(pc());
    EXPECT_EQ(menu::EntryCount, 500);
    EXPECT_EQ(Trimmed(pc().Row(24)), "");
}

TEST_F(MenuTest, AnOddLineBeyondThe500thEntryStillCounts) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    // 501 pairs and one more line make 1003. The limit cuts what is kept but not what is counted,
    // so the file is odd and is refused, although its first 500 entries are complete.
    std::vector<std::string> lines = Entries(501);
    lines.push_back("a 502nd description without its command");
    pc().WriteFile("Z7MENU.CFG", MenuFile(lines));
    auto result = RunMenu(pc());
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.status, 1) << "the menu file cannot be used";
    EXPECT_EQ(Trimmed(pc().Row(1)),
              "The Z7Menu config file requires that each menu entry needs two");
}

} // namespace
