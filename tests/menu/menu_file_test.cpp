// The load of the menu file: pairs, padding, the missing-file message, the
// odd-line block and the fatal errors of reading it.
#include <algorithm>
#include <string>
#include <vector>

#include "menu/state.h"
#include "platform/limits.h"
#include "tests/menu/menu_test_support.h"

namespace {

using platform::emulated::MouseDriver;
using platform::sim::Fault;
namespace adapters = platform::sim::adapters;
using namespace z7test;

// Takes the stored length as the size and does not look for a terminating zero, so a byte 0 left
// inside a loaded text counts as a character and makes the comparison with the expected string
// fail.
std::string AsString(const menu::Text& text) {
    return std::string(reinterpret_cast<const char*>(text.chars), text.length);
}

// The block has 21 lines: 7 of introduction, 13 from ExampleMenuShown (the 10 lines of the example
// menu and 3 below them) and the closing remark. The odd-line test relies on that number for the
// cursor row. ExampleMenu keeps its lines in a function-local static, so this initialiser cannot
// run before they exist.
const std::vector<std::string> kOddLineBlock = JoinedLines({
    {
        "The Z7Menu config file requires that each menu entry needs two",
        "Lines of data.  The first line is the description and the second",
        "line is either the command or batch file that needs to be executed.",
        "",
        "The default .cfg file is Z7MENU.CFG.  An example set of entries would",
        "be:",
        "",
    },
    ExampleMenuShown(),
    {"I hope this helps."},
});

// Descriptions are padded with blanks to the longest one in the file, and to 65 characters at the
// least; commands stay as they were read. With a longest description of 70, "A" therefore gets 69
// blanks, while in a file of short ones it gets 64.
TEST_F(MenuTest, TheLoadReadsPairsAndPadsTheDescriptions) {
    struct Case {
        const char* name;
        std::string bytes;
        int16_t lines;
        std::vector<std::string> descriptions; // as loaded, padded
        std::vector<std::string> commands;
    };
    // The number in the name counts the blanks, so the text is 65 characters long. A case with a
    // longer description adds the difference: 5 blanks for a width of 70, 2 for 67.
    const std::string a64 = "A" + std::string(64, ' ');
    const std::string b64 = "B" + std::string(64, ' ');
    const std::string d65(65, 'd');
    // The last five characters differ from the rest, so a description cut at 65 or shifted within
    // its field cannot pass for the whole one.
    const std::string d70 = std::string(65, 'd') + "EFGHI";
    // Texts with bytes 0 need their length given, as a plain literal would end at the first zero:
    // "A", 0, CR, LF, "a.bat", CR, LF makes 11. The literal after \x1A is split because a hex
    // escape would otherwise swallow the C that follows. In the case of width 70 the second CR LF
    // after "B" is an empty command, which still completes the pair.
    const Case cases[] = {
        {"two pairs", "A\r\na.bat\r\nB\r\nb.bat\r\n", 4, {a64, b64}, {"a.bat", "b.bat"}},
        {"CR alone ends lines", "A\ra.bat\rB\rb.bat\r", 4, {a64, b64}, {"a.bat", "b.bat"}},
        {"a Ctrl-Z after the last pair",
         "A\r\na.bat\r\nB\r\nb.bat\r\n\x1A"
         "C\r\nc.bat\r\n",
         4,
         {a64, b64},
         {"a.bat", "b.bat"}},
        {"the last command without a line end",
         "A\r\na.bat\r\nB\r\nb.bat",
         4,
         {a64, b64},
         {"a.bat", "b.bat"}},
        {"65 characters stay as they are", d65 + "\r\nx\r\n", 2, {d65}, {"x"}},
        {"70 characters stay whole", d70 + "\r\nx\r\n", 2, {d70}, {"x"}},
        {"all padded to the longest, 70",
         "A\r\na.bat\r\n" + d70 + "\r\nx\r\nB\r\n\r\n" + d65 + "\r\nd.bat",
         8,
         {a64 + "     ", d70, b64 + "     ", d65 + "     "},
         {"a.bat", "x", "", "d.bat"}},
        {"all padded to the longest, 67, bytes 0 on the way",
         std::string("A\0\r\na.bat\r\n", 11) + d65 + "67\r\n" + std::string("\0x\r\n", 4),
         4,
         {a64 + "  ", d65 + "67"},
         {"a.bat", "x"}},
        {"a separator", " \r\n \r\n", 2, {std::string(65, ' ')}, {" "}},
        {"bytes 0 are dropped", std::string("A\0\r\na\0.bat\r\n", 12), 2, {a64}, {"a.bat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
        pc().WriteFile("Z7MENU.CFG", c.bytes);
        auto result = RunMenu(pc());
        // No keys are scripted, so the run stops while the program waits at the menu. Had the load
        // failed, the program would have ended by itself and the flag would be set.
        EXPECT_FALSE(result.ended) << "the menu is shown";
        EXPECT_EQ(menu::LineCount, c.lines);
        // An assertion that stops the test, because the loop below indexes the tables by the
        // expected count.
        ASSERT_EQ(menu::EntryCount, static_cast<int16_t>(c.descriptions.size()));
        for (size_t k = 0; k < c.descriptions.size(); ++k) {
            // The program's tables count entries from 1, the expected vectors from 0.
            EXPECT_EQ(AsString(menu::Descriptions[k + 1]), c.descriptions[k]);
            EXPECT_EQ(AsString(menu::Commands[k + 1]), c.commands[k]);
        }
    }
}

TEST_F(MenuTest, ALongDescriptionIsDrawnWhole) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    std::string d70 = std::string(65, 'd') + "EFGHI";
    pc().WriteFile("Z7MENU.CFG", MenuFile({d70, "x.bat", "Short", "s.bat"}));
    RunMenu(pc());
    // Text starts at column 8, so 70 characters fill columns 8 to 77 and the 71st cell read is the
    // frame at column 78. An entry drawn one cell too wide would overwrite the 0xBA.
    EXPECT_EQ(Chars(pc(), 6, 8, 71), d70 + "\xBA") << "over the frame's inner column";
    EXPECT_EQ(pc().AttrAt(6, 77), 0x0C);
    // Five letters and 65 blanks make the same 70 cells as the entry above.
    EXPECT_EQ(Chars(pc(), 7, 8, 71), "Short" + std::string(65, ' ') + "\xBA");
    EXPECT_EQ(pc().AttrAt(7, 77), 0x07) << "every entry is as wide as the longest";
    EXPECT_EQ(pc().AttrAt(7, 78), 0x09);
}

TEST_F(MenuTest, TheLastCommandWithoutALineEndRunsInFull) {
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    pc().WriteFile("Z7MENU.CFG", "A\r\na.bat\r\nB\r\nb.bat /x");
    // Scan code 80 is Down and 13 is Enter, so entry 2 is run, the one whose command stops at the
    // end of the file.
    pc().ExtendedKey(80).Key(13);
    RunMenu(pc());
    ASSERT_EQ(pc().execs.size(), 1u);
    EXPECT_EQ(pc().execs[0].tail, "/C b.bat /x");
}

TEST_F(MenuTest, AnOddLineCountShowsTheBlockAndEnds) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The counts are 5, 3, 1 and 1. The file with line feeds alone is odd because a line feed by
    // itself ends no line: the whole file is one line, whereas four separate lines would have been
    // accepted as two pairs.
    const Case cases[] = {
        {"an empty line after the last command", "A\r\na.bat\r\nB\r\nb.bat\r\n\r\n"},
        {"a Ctrl-Z right after a description", "A\r\na.bat\r\nB\r\n\x1A"
                                               "b.bat\r\n"},
        {"lines that end in line feeds alone", "A\na.bat\nB\nb.bat\n"},
        {"one line", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Present));
        pc().WriteFile("Z7MENU.CFG", c.bytes);
        auto result = RunMenu(pc());
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 1) << "the menu file cannot be used";
        EXPECT_EQ(menu::LineCount % 2, 1);
        Picture block;
        // Row 25 is left out of the fill, as clearing the text area stops at row 24 and the last
        // row keeps what the simulated PC starts with.
        block.Fill(1, 1, 24, 80, ' ', 0x17); // cleared in TextColor on Background
        for (size_t i = 0; i < kOddLineBlock.size(); ++i)
            block.Put(static_cast<int>(i) + 1, 1, kOddLineBlock[i], 0x17);
        ExpectScreen(pc(), block);
        EXPECT_EQ(pc().machine().Mouse().hideCounter, -1) << "the pointer is hidden";
        // CursorRow counts from 0 while the picture's rows count from 1, so 21 is screen row 22.
        EXPECT_EQ(pc().machine().CursorRow(), 21) << "the cursor below the 21st line";
    }
}

TEST_F(MenuTest, AMissingMenuFileIsReportedAtTheCursor) {
    struct Case {
        const char* name;
        std::string tail;
        std::string shown;
    };
    // The tail begins with the blank that separates it from the program's name, and the expected
    // names show that the program turns the argument into capitals. An empty tail selects the
    // default file.
    const Case cases[] = {
        {"the default file does not exist", "", "Z7MENU.CFG"},
        {"the named file does not exist", " nothere.cfg", "NOTHERE.CFG"},
        {"the name is a directory", " adir", "ADIR"},
        {"a path that does not exist", " nodir\\x.cfg", "NODIR\\X.CFG"},
        {"a name longer than 64 characters", " " + std::string(65, 'n'), std::string(65, 'N')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = Machine(adapters::VgaColour(), MouseDriver::Present);
        config.machine.commandTail = c.tail;
        Boot(config);
        // The file inside it makes ADIR exist as a directory, which the third case needs.
        pc().WriteFile("ADIR/INSIDE.TXT", "x");
        // What the screen held before the program started, and the cursor
        // where the shell left it.
        uint8_t* page = pc().machine().VideoPage(0);
        // Text memory holds a character byte and then its attribute byte for each cell. The comma
        // operator runs its left side first, so the two writes keep that order.
        for (char ch : std::string("C:\\>Z7MENU"))
            *page++ = static_cast<uint8_t>(ch), *page++ = 0x07;
        platform::Registers r;
        r.ax = platform::Word(platform::video::kSetCursor, 0);
        // DX carries the row in its high byte and the column in its low byte, both from 0, so the
        // cursor stands at the start of screen row 2.
        r.dx = platform::Word(1, 0);
        pc().machine().Interrupt(platform::kVideoBios, r);

        // Switched on after the cursor was set, so that the test's own interrupt is not among the
        // recorded calls.
        pc().machine().recording = true;
        auto result = RunMenu(pc());
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 1) << "the menu file cannot be used";
        EXPECT_EQ(pc().bells, 1);
        EXPECT_EQ(Trimmed(pc().Row(1)), "C:\\>Z7MENU") << "the screen is not cleared";
        EXPECT_EQ(Trimmed(pc().Row(2)), "");
        std::string message = c.shown + " could not be located for use as a configuration file.";
        std::string shown = Trimmed(pc().Row(3));
        // The fixed part of the message has 54 characters. With the name of 65 that makes 119, so
        // 80 go on row 3 and 39 on row 4. The break falls inside "located", so Trimmed takes no
        // blank away at the join; the other names stay on one row.
        if (message.size() > 80)
            shown += Trimmed(pc().Row(4)); // wrapped at column 80
        EXPECT_EQ(shown, message);
        EXPECT_EQ(pc().AttrAt(3, 1), 0x17) << "in the colours of the cycle start";
        // Rows count from 0 here: a message on screen row 3 and an empty row 4 put the cursor on
        // row 5, which is 4. The wrapped message takes one row more.
        EXPECT_EQ(pc().machine().CursorRow(), message.size() > 80 ? 5 : 4)
            << "an empty line after the message";
        // The program leaves the pointer as the cycle start set it (shown);
        // the end then puts the driver back as the program found it.
        int hideCounter = -1;
        // Replays the recorded mouse calls by the driver's counting rule, where 0 is visible and
        // below 0 hidden. Show never raises the counter above 0, so Reset, Show, Show, Hide gives
        // -1, 0, 0, -1.
        for (const auto& call : pc().machine().calls) {
            if (call.number != platform::kMouseDriver)
                continue;
            if (call.in.ax == platform::mouse::kReset)
                hideCounter = -1;
            else if (call.in.ax == platform::mouse::kShow)
                hideCounter = std::min(hideCounter + 1, 0);
            else if (call.in.ax == platform::mouse::kHide)
                --hideCounter;
        }
        EXPECT_EQ(hideCounter, 0) << "the pointer stays";
    }
}

// The faults come either as a DOS error code or as a critical error of the device. Both must end
// in the runtime's report, whose address tells a failed open (0036) from a failed read (00B2).
TEST_F(MenuTest, FailuresToOpenOrReadTheMenuFileAreFatal) {
    enum Call { kOpen, kRead };
    struct Case {
        const char* name;
        Call call;
        uint16_t error;
        std::optional<uint8_t> critical;
        const char* report;
    };
    const Case cases[] = {
        {"open: access denied", kOpen, 5, std::nullopt,
         "Path/File access error in module Z7MENU   at address 0A1F:0036"},
        {"open: sharing violation", kOpen, 0x20, std::nullopt,
         "Permission denied in module Z7MENU   at address 0A1F:0036"},
        {"open: drive not ready", kOpen, 0, uint8_t{2},
         "Disk not ready in module Z7MENU   at address 0A1F:0036"},
        {"read: drive not ready", kRead, 0, uint8_t{2},
         "Disk not ready in module Z7MENU   at address 0A1F:00B2"},
        {"read: data error", kRead, 0, uint8_t{4},
         "Device I/O error in module Z7MENU   at address 0A1F:00B2"},
        {"read: access denied", kRead, 5, std::nullopt,
         "Path/File access error in module Z7MENU   at address 0A1F:00B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
        pc().WriteFile("Z7MENU.CFG", MenuFile(ExampleMenu()));
        Fault fault;
        fault.error = c.error;
        fault.critical = c.critical;
        (c.call == kOpen ? pc().openFault : pc().readFault) = fault;
        // Answers the "Hit any key" prompt below the report; the empty script checked later proves
        // that the program really waited for it.
        pc().Key(' ');
        auto result = RunMenu(pc());
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 2) << "a fatal error";
        EXPECT_EQ(Trimmed(pc().Row(2)), c.report);
        EXPECT_EQ(Trimmed(pc().Row(4)), "Hit any key to return to system");
        EXPECT_TRUE(pc().script().empty());
        // A critical error must reach the default handler exactly once, and a plain error code
        // must not reach it.
        EXPECT_TRUE(pc().defaultCriticalCodes.size() == (c.critical ? 1u : 0u));
    }
}

TEST_F(MenuTest, AMenuFileTooLargeForTheStringStoreIsFatal) {
    struct Case {
        const char* name;
        std::string unit;
    };
    // The last two files hold no text once line ends and bytes 0 are taken away, yet they must
    // fail too: the raw bytes of the file count against the store, not the characters kept.
    const Case cases[] = {{"long lines", std::string(200, 'x') + "\r\n"},
                          {"bytes 0", std::string(200, '\0')},
                          {"empty lines", "\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
        std::string bytes;
        // The test with <= makes the file at least one byte larger than the store.
        while (bytes.size() <= platform::kStringSpace)
            bytes += c.unit;
        pc().WriteFile("Z7MENU.CFG", bytes);
        pc().Key(' ');
        auto result = RunMenu(pc());
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 2) << "a fatal error";
        EXPECT_EQ(Trimmed(pc().Row(2)),
                  "Out of string space in module Z7MENU   at address 0A0B:0021");
    }
}

TEST_F(MenuTest, EachPassStartsTheStringStoreAfresh) {
    // A file of almost half the store, loaded three times, would not fit
    // the store twice.
    Boot(Machine(adapters::VgaColour(), MouseDriver::Absent));
    std::vector<std::string> lines;
    size_t bytes = 0;
    // Each pair takes 204 bytes: twice 100 characters and a CR LF. The loop passes its bound by at
    // most 203 and the "go" pair adds 12, so the file stays at least 1785 bytes below half the
    // store.
    while (bytes < platform::kStringSpace / 2 - 2000) {
        lines.push_back(std::string(100, 'd'));
        lines.push_back(std::string(100, 'c'));
        bytes += 204;
    }
    lines.push_back("go");
    lines.push_back("go.bat");
    pc().WriteFile("Z7MENU.CFG", MenuFile(lines));
    // End goes to the "go" entry, Enter runs it and the blank answers the prompt; after the reload
    // the same entry is current, so Enter and a blank repeat this. That makes three loads: at the
    // start and after each command.
    pc().ExtendedKey(79).Key(13).Key(' ').Key(13).Key(' ');
    auto result = RunMenu(pc());
    // Running out of string space would have ended the program, so a run that is still waiting
    // shows that the third load fitted.
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(pc().execs.size(), 2u);
}

} // namespace
