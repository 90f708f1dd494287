// The three help pages.
#include <string>
#include <vector>

#include "tests/menu/menu_test_support.h"

namespace {

using platform::emulated::MouseDriver;
namespace adapters = platform::sim::adapters;
using namespace z7test;

// The index gives the screen row, so the blank strings matter: they hold the text below them in
// place. The first entry goes to row 1 and "Z7menu can be invoked" to row 6.
const std::vector<std::string> kPage1 = {
    "Z7Menu v1.0",
    "",
    "This is a simple mouse aware menuing system aimed at users",
    "who just need a menu with very few frills.",
    "",
    "Z7menu can be invoked with separate configuration files by",
    "specifying them at run time.  For example:  Z7MENU  MYFILE.CFG",
    "This would read the parameters from MYFILE.CFG.  If a file name is",
    "not specified, then Z7MENU.CFG will be used automatically.",
    "",
};

// The middle part comes from the same helper that the odd-line block in the menu file tests uses,
// so a change to the example menu's text moves both expectations.
const std::vector<std::string> kPage2 = JoinedLines({
    {
        "The format for the data file is that the first line is the description",
        "and the next line contains the command or batch file name.",
    },
    ExampleMenuShown(),
    {
        "The information lines can not be longer than 65 characters.",
        "I hope this helps.",
        "",
        "THE DATA FILE'S NUMBER OF LINES MUST BE DIVISIBLE BY 2.  IF YOU HAVE",
        "A BLANK LINE AT THE BOTTOM, THE PROGRAM WILL GIVE YOU AN ERROR.",
    },
});

// Blanks are laid down first in the page's attribute, so the comparison also covers the cells to
// the right of and below the text.
Picture Page(const std::vector<std::string>& lines, uint8_t attribute) {
    Picture p;
    p.Fill(1, 1, 24, 80, ' ', attribute);
    for (size_t i = 0; i < lines.size(); ++i)
        p.Put(static_cast<int>(i) + 1, 1, lines[i], attribute);
    return p;
}

platform::sim::SimConfig HelpMachine(const platform::emulated::AdapterProfile& adapter,
                                     MouseDriver mouse = MouseDriver::Present) {
    auto config = Machine(adapter, mouse);
    // The tail starts with the blank that separates the argument from the program's name on the
    // command line.
    config.machine.commandTail = " ?";
    return config;
}

TEST_F(MenuTest, HelpPagesOneAndTwoAreShownAsWritten) {
    struct Case {
        const char* name;
        platform::emulated::AdapterProfile adapter;
        uint8_t attribute;
    };
    // The high digit of the attribute is the background and the low digit the text: 0x17 is 7,
    // light grey, on 1, blue.
    const Case cases[] = {{"colour: light grey on blue", adapters::VgaColour(), 0x17},
                          {"monochrome: light grey on black", adapters::Monochrome(), 0x07}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No key is scripted, so the run stops while page one still waits for one. That is why the
        // result must not be ended.
        Boot(HelpMachine(c.adapter));
        auto result = RunMenu(pc());
        EXPECT_FALSE(result.ended);
        ExpectScreen(pc(), Page(kPage1, c.attribute));

        // The second boot starts again at page one, so a single key must lead to page two and no
        // further.
        Boot(HelpMachine(c.adapter));
        pc().Key(27); // Esc turns the page like any key
        result = RunMenu(pc());
        EXPECT_FALSE(result.ended);
        ExpectScreen(pc(), Page(kPage2, c.attribute));
    }
}

TEST_F(MenuTest, HelpPageThreeFitsThePage) {
    Boot(HelpMachine(adapters::VgaColour()));
    pc().ExtendedKey(59).ExtendedKey(72); // F1 and Up turn pages too
    auto result = RunMenu(pc());
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(Trimmed(pc().Row(1)), "Z7Menu is free software.");
    // After the scan this holds the lowest row with text on it, or 0 for a blank screen.
    int lastLine = 0;
    for (int row = 1; row <= 24; ++row)
        if (!Trimmed(pc().Row(row)).empty())
            lastLine = row;
    EXPECT_LE(lastLine, 21) << "nothing scrolls";
    EXPECT_NE(pc().ScreenText().find("no warranty"), std::string::npos);
    // CursorRow counts from 0 while Row counts from 1, so 16 stands for the row that Row(17)
    // reads.
    EXPECT_EQ(pc().machine().CursorRow(), 16) << "the cursor below the page's last line";
}

TEST_F(MenuTest, ThreeKeysEndTheHelp) {
    Boot(HelpMachine(adapters::VgaColour()));
    pc().Key('a').ExtendedKey(80).Key(13);
    // The fault waits for the first file search and would be used up by it. Finding it still set
    // after the run proves that the help ends without looking for a menu file. Error 2 is DOS's
    // "file not found".
    pc().findFault = platform::sim::Fault{};
    pc().findFault->error = 2;
    ExpectQuit(pc(), RunMenu(pc()));
    EXPECT_TRUE(pc().findFault.has_value()) << "no menu file was looked for";
    EXPECT_TRUE(pc().execs.empty());
}

TEST_F(MenuTest, KeysTypedAheadTurnThePagesAtOnce) {
    Boot(HelpMachine(adapters::VgaColour(), MouseDriver::Absent));
    // These keys go straight into the machine's keyboard buffer before the program runs, not into
    // the script. With a key ready on all three pages the program has no reason to idle, hence the
    // count of 0.
    pc().machine().PushKey('1', 0x02);
    pc().machine().PushKey('2', 0x03);
    pc().machine().PushKey('3', 0x04);
    auto result = RunMenu(pc());
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(pc().idles, 0);
}

TEST_F(MenuTest, MouseButtonsDoNotTurnThePages) {
    Boot(HelpMachine(adapters::VgaColour()));
    // The first argument holds the buttons: left down, all released, then right down.
    pc().MouseAtCell(1, 10, 10).MouseAtCell(0, 10, 10).MouseAtCell(2, 10, 10);
    auto result = RunMenu(pc());
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(Trimmed(pc().Row(1)), "Z7Menu v1.0");
    EXPECT_EQ(pc().machine().Mouse().hideCounter, 0) << "the pointer stays visible";
    // The mouse driver counts 8 units to a text row, so 160 is row 20 from 0, the 21st on the
    // screen.
    EXPECT_EQ(pc().machine().Mouse().maxY, 160) << "confined to the menu's window";
}

} // namespace
