// The emulated PC's own services, as the program relies on them.
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/services.h"
#include "tests/support/sim_test.h"

namespace {

using namespace platform;
using z7test::SimTest;

// The window is rows 0 to 23 in the BIOS's count from 0, which are rows 1 to 24 for CharAt and
// AttrAt. Row 25 has to keep its old attribute, which shows that the fill stops at the window's
// edge.
TEST_F(SimTest, ScrollUpMovesRowsAndBlanksTheLastInTheGivenAttribute) {
    auto& p = pc();
    uint8_t* page = p.machine().VideoPage(0);
    // A cell is a character byte and an attribute byte, so a row takes 160 bytes and offset 160 is
    // the first cell of the second row.
    page[2 * 80] = 'A'; // row 2, column 1
    Registers r;
    // Word takes the high byte first: the function goes in AH and the count of lines to scroll in
    // AL.
    r.ax = Word(video::kScrollUp, 1);
    // BH holds the attribute for the freed row; 0x17 differs from the 0x00 around it, so a fill
    // with the wrong attribute shows.
    r.bx = Word(0x17, 0);
    r.cx = Word(0, 0);
    r.dx = Word(23, 79);
    p.machine().Interrupt(kVideoBios, r);
    EXPECT_EQ(p.CharAt(1, 1), 'A');
    EXPECT_EQ(p.CharAt(24, 1), ' ');
    EXPECT_EQ(p.AttrAt(24, 1), 0x17);
    EXPECT_EQ(p.AttrAt(25, 1), 0x00) << "row 25 lies outside the window";
}

TEST_F(SimTest, KeyStatusLeavesTheKeyAndReadRemovesIt) {
    auto& p = pc();
    p.Key('a', 0x1E);
    Registers r;
    r.ax = Word(keyboard::kKeyStatus, 0);
    p.machine().Interrupt(kKeyboardBios, r);
    // A clear zero flag means that a key is waiting; without one the AX checked next would mean
    // nothing.
    ASSERT_FALSE(r.zero);
    // The scan code 1Eh is in the high byte and the character 'a', 61h, in the low one. The read
    // below has to give the same word, since the status call leaves the key in place.
    EXPECT_EQ(r.ax, 0x1E61);
    r.ax = Word(keyboard::kReadKey, 0);
    p.machine().Interrupt(kKeyboardBios, r);
    EXPECT_EQ(r.ax, 0x1E61);
    // The queue is empty now, so this read has no key to return. Run has to come back with ended
    // false, which tells a program left waiting from one that terminated.
    EXPECT_TRUE(p.Run([&] {
                     r.ax = Word(keyboard::kReadKey, 0);
                     p.machine().Interrupt(kKeyboardBios, r);
                 }).ended == false);
}

TEST_F(SimTest, TerminateEndsTheRunWithItsStatus) {
    auto result = pc().Run([] { Terminate(0); });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.status, 0);
}

TEST_F(SimTest, CriticalErrorReachesOurHandlerThroughTheVector) {
    auto& p = pc();
    // Static, so that the lambda can set it without a capture. The start value 0xFF differs from
    // the expected 2, so a handler that is never called fails the test.
    static uint8_t seen = 0xFF;
    CriticalHandler handler = [](uint8_t code) -> uint8_t {
        seen = code;
        // In DOS's convention for INT 24h, 3 fails the call, and the program gets it back with
        // carry set, as checked at the end.
        return 3;
    };
    FarAddress address = CriticalHandlerAddress(handler);
    Registers r;
    // DOS takes the vector's number in AL and the handler's address in DS:DX, so the handler needs
    // a segment and offset of its own.
    r.ax = Word(dos::kSetVector, kCriticalErrorVector);
    r.ds = address.segment;
    r.dx = address.offset;
    p.machine().Interrupt(kDos, r);
    p.findFault = sim::Fault{0, uint8_t{2}};
    char name[] = "A:\\X";
    // Cleared so that nothing of the vector call, its DS:DX or its flags, carries over into the
    // search.
    r = Registers{};
    r.ax = Word(dos::kFindFirst, 0);
    r.cx = 0x27;
    r.buffer = name;
    p.machine().Interrupt(kDos, r);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(r.carry);
    // Stays empty only if the default handling took no part, so the error went to the installed
    // handler alone.
    EXPECT_TRUE(p.defaultCriticalCodes.empty());
}

// A break calls the handler the INT 23h vector holds; DOS's own handler,
// in the vector at start, and one of ours that returns both end the
// program with status 0.
TEST_F(SimTest, ABreakCallsTheHandlerInTheBreakVector) {
    // Shared by the handlers below, which capture nothing; it is set back to 0 for each case, or
    // the second handler's count would start at 1.
    static int called = 0;
    struct Case {
        const char* name;
        BreakHandler handler; // none: DOS's own stays in the vector
        uint8_t status;
        int calls;
    };
    const Case cases[] = {
        {"DOS's own handler", nullptr, 0, 0},
        {"ours, which ends the program",
         [] {
             ++called;
             Terminate(7);
         },
         7, 1},
        {"ours, which returns", [] { ++called; }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new PC for each case puts DOS's own handler back in the vector; otherwise the handler
        // of the case before would still be installed.
        auto& p = Boot();
        called = 0;
        if (c.handler) {
            FarAddress address = BreakHandlerAddress(c.handler);
            // Asking twice must not hand out a second address, since a program may compare or
            // restore vectors by address.
            EXPECT_EQ(BreakHandlerAddress(c.handler), address) << "one address a handler";
            Registers r;
            r.ax = Word(dos::kSetVector, kBreakVector);
            r.ds = address.segment;
            r.dx = address.offset;
            p.machine().Interrupt(kDos, r);
        }
        // The break comes before the run but has to act inside it: the 7 of the second case
        // reaches the result only if the handler's Terminate happens within Run.
        p.Break();
        auto result = p.Run([&] {
            Registers r;
            r.ax = Word(keyboard::kReadKey, 0);
            p.machine().Interrupt(kKeyboardBios, r);
        });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(called, c.calls);
    }
}

} // namespace

namespace {

TEST(MachineEnvironment, StringsThatDoNotFitBelowThePspAreLeftOut) {
    platform::sim::SimConfig config;
    // The long string is too big for the space below the PSP. The short one after it would fit,
    // yet it is left out too, as the last check shows.
    config.machine.environment = {"COMSPEC=/bin/sh", std::string(20000, 'X'), "LAST=1"};
    platform::sim::SimPc pc(config);
    const uint8_t* memory = pc.machine().Memory();
    // A real-mode segment counts units of 16 bytes, so this is the block's linear address.
    uint32_t env = platform::emulated::Machine::kEnvironmentSegment * 16u;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory + env)), "COMSPEC=/bin/sh");
    uint32_t psp = platform::emulated::Machine::kPspSegment * 16u;
    // A PSP starts with an INT 20h instruction, whose first byte is CDh; an environment written
    // too far would have overwritten it.
    EXPECT_EQ(memory[psp], 0xCD) << "the PSP is intact";
    // "COMSPEC=/bin/sh" is 15 characters and its closing 0 makes 16, so the next string would
    // start here. A 0 in that place is the empty string that ends the block.
    EXPECT_EQ(memory[env + 16], 0) << "the block ends after the strings that fit";
}

// The pages after the active one are blanked as they are first used; each
// way in sees the blanks, and a page stays untouched until then.
TEST(MachineVideoPages, EveryPageHoldsBlanksFromItsFirstUse) {
    using platform::emulated::Machine;
    // Static because EXPECT_EQ takes it by reference inside lambdas that capture nothing.
    static constexpr uint8_t kAttribute = 0x07;
    // A page uses 2000 cells, 4000 bytes, of its 4096, so page n starts at segment B800h + n *
    // 100h: page 3 at BB00h, page 7 at BF00h.
    constexpr uint32_t kPageSize = 0x1000, kPageOne = 0xB9000, kCells = 80 * 25;
    struct Row {
        const char* name;
        std::function<void(Machine&)> use;
        int storedOnPage; // the page of the one cell the use stores (-1: none)
    };
    const Row rows[] = {
        {"a read of a character of page 3",
         [](Machine& m) { EXPECT_EQ(m.PeekByte(0xBB00, 2 * 81), ' '); }, -1},
        {"a read of an attribute of page 7",
         [](Machine& m) { EXPECT_EQ(m.PeekByte(0xBF00, 2 * (kCells - 1) + 1), kAttribute); }, -1},
        {"a store into page 5", [](Machine& m) { m.PokeWord(0xBD00, 0, Word(0x1E, 'A')); }, 5},
        {"a character written on page 2 by the video BIOS",
         [](Machine& m) {
             Registers r;
             // BH names the page in both calls. The cursor is set on page 2 first because the
             // write call puts its character at that page's cursor.
             r.ax = Word(video::kSetCursor, 0);
             r.bx = Word(2, 0);
             r.dx = Word(3, 4);
             m.Interrupt(kVideoBios, r);
             r.ax = Word(video::kWriteCharAttr, 'B');
             r.bx = Word(2, 0x1E);
             r.cx = 1;
             m.Interrupt(kVideoBios, r);
         },
         2},
        {"the host's look at page 6", [](Machine& m) { m.VideoPage(6); }, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::sim::SimPc pc;
        Machine& m = pc.machine();
        m.BlankVideoPages(kAttribute);
        const uint8_t* memory = m.Memory();
        // Reads memory through the raw pointer, which does not count as a use; VideoPage here
        // would blank the very pages being checked. The range ends at C0000h, right after page 7.
        EXPECT_TRUE(std::all_of(memory + kPageOne, memory + kPageOne + 7 * kPageSize,
                                [](uint8_t b) { return b == 0; }))
            << "pages 1 to 7 are left alone until they are used";
        row.use(m);
        // VideoPage is a use itself, so the untouched pages get their blanks here. The page the
        // row stored on must still hold its one cell: blanking has to come before the first store
        // and must not repeat.
        for (uint8_t page = 0; page <= 7; ++page) {
            const uint8_t* cells = m.VideoPage(page);
            int others = 0;
            for (uint32_t i = 0; i < kCells; ++i)
                if (cells[2 * i] != ' ' || cells[2 * i + 1] != kAttribute)
                    ++others;
            EXPECT_EQ(others, page == row.storedOnPage ? 1 : 0) << "page " << int{page};
        }
    }
}

// The cells the terminal PC is told were stored: each store marks the cells
// its bytes fall in, and a look at any span of cells, from any first cell,
// reads them back.
TEST(MachineVideoTouched, AStoreMarksTheCellsItsBytesFallIn) {
    using platform::emulated::Machine;
    // The 64K from B0000h hold 8000h cells of two bytes. The colour text page at B8000h therefore
    // starts at cell 4000h.
    constexpr uint32_t kVideo = 0xB0000, kVideoCells = 0x8000;
    struct Row {
        const char* name;
        std::function<void(Machine&)> store;
        // A cell is the byte's offset from B0000h halved. A word at B800h:127 covers bytes 127 and
        // 128, hence cells 63 and 64; one at AFFFh:000Fh starts a byte below video memory and
        // marks cell 0 only.
        std::vector<uint32_t> cells; // from B0000h
    };
    const Row rows[] = {
        {"a cell's word",
         [](Machine& m) { m.PokeWord(0xB800, 2 * 81, Word(0x1E, 'A')); },
         {0x4000 + 81}},
        {"a word across two cells",
         [](Machine& m) { m.PokeWord(0xB800, 2 * 63 + 1, 0x4142); },
         {0x4000 + 63, 0x4000 + 64}},
        {"an attribute's byte",
         [](Machine& m) { m.PokeByte(0xB800, 2 * 127 + 1, 0x1E); },
         {0x4000 + 127}},
        {"a word while stores are recorded",
         [](Machine& m) {
             // Recording must not bypass the marking, so the store has to show up both in stores
             // and among the touched cells.
             m.recording = true;
             m.PokeWord(0xB000, 2 * 64, 0x0741);
             m.recording = false;
             EXPECT_EQ(m.stores.size(), 1u);
         },
         {64}},
        {"the last cell of video memory",
         [](Machine& m) { m.PokeWord(0xB000, 0xFFFE, 0x0741); },
         {kVideoCells - 1}},
        {"a word that ends where video memory starts",
         [](Machine& m) { m.PokeWord(0xAFFF, 0x000E, 0x0741); },
         {}},
        {"a word whose second byte is video memory's first",
         [](Machine& m) { m.PokeWord(0xAFFF, 0x000F, 0x0741); },
         {0}},
        {"a row of cells by the video BIOS",
         [](Machine& m) {
             Registers r;
             r.ax = Word(video::kWriteCharAttr, 'B');
             r.bx = Word(0, 0x1E);
             r.cx = 70;
             m.Interrupt(kVideoBios, r);
         },
         [] {
             std::vector<uint32_t> cells;
             for (uint32_t c = 0; c < 70; ++c)
                 cells.push_back(0x4000 + c);
             return cells;
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::sim::SimPc pc;
        Machine& m = pc.machine();
        // Setting up the PC may have stored to the screen; only the row's own store should be left
        // marked.
        m.ClearVideoTouched();
        row.store(m);
        std::vector<bool> expected(kVideoCells, false);
        for (uint32_t cell : row.cells)
            expected[cell] = true;
        // Spans of every length up to some words' worth, from every first cell.
        for (uint32_t span : {1u, 37u, 64u, 100u, 2000u}) {
            // The spans lie end to end, and a remainder shorter than a span is not read: 37 leaves
            // out the last 23 cells, which 1 and 64 reach.
            for (uint32_t first = 0; first + span <= kVideoCells; first += span) {
                // An array of bool, as std::vector<bool> packs its elements and cannot give a
                // span. It starts uninitialised, so the call has to write the untouched cells as
                // false too.
                std::unique_ptr<bool[]> cells(new bool[span]);
                m.VideoCellsTouched(kVideo + 2 * first, std::span<bool>(cells.get(), span));
                for (uint32_t i = 0; i < span; ++i)
                    ASSERT_EQ(cells[i], expected[first + i])
                        << "cell " << first + i << " in a span of " << span;
            }
        }
    }
}

} // namespace
