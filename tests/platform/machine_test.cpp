// The emulated PC's own services, as the program relies on them.
#include <algorithm>
#include <functional>

#include "platform/services.h"
#include "tests/support/sim_test.h"

namespace {

using namespace platform;
using z7test::SimTest;

TEST_F(SimTest, ScrollUpMovesRowsAndBlanksTheLastInTheGivenAttribute) {
    auto& p = pc();
    uint8_t* page = p.machine().VideoPage(0);
    page[2 * 80] = 'A'; // row 2, column 1
    Registers r;
    r.ax = Word(video::kScrollUp, 1);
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
    ASSERT_FALSE(r.zero);
    EXPECT_EQ(r.ax, 0x1E61);
    r.ax = Word(keyboard::kReadKey, 0);
    p.machine().Interrupt(kKeyboardBios, r);
    EXPECT_EQ(r.ax, 0x1E61);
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
    static uint8_t seen = 0xFF;
    CriticalHandler handler = [](uint8_t code) -> uint8_t {
        seen = code;
        return 3;
    };
    FarAddress address = CriticalHandlerAddress(handler);
    Registers r;
    r.ax = Word(dos::kSetVector, kCriticalErrorVector);
    r.ds = address.segment;
    r.dx = address.offset;
    p.machine().Interrupt(kDos, r);
    p.findFault = sim::Fault{0, uint8_t{2}};
    char name[] = "A:\\X";
    r = Registers{};
    r.ax = Word(dos::kFindFirst, 0);
    r.cx = 0x27;
    r.buffer = name;
    p.machine().Interrupt(kDos, r);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(r.carry);
    EXPECT_TRUE(p.defaultCriticalCodes.empty());
}

// A break calls the handler the INT 23h vector holds; DOS's own handler,
// in the vector at start, and one of ours that returns both end the
// program with status 0.
TEST_F(SimTest, ABreakCallsTheHandlerInTheBreakVector) {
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
        auto& p = Boot();
        called = 0;
        if (c.handler) {
            FarAddress address = BreakHandlerAddress(c.handler);
            EXPECT_EQ(BreakHandlerAddress(c.handler), address) << "one address a handler";
            Registers r;
            r.ax = Word(dos::kSetVector, kBreakVector);
            r.ds = address.segment;
            r.dx = address.offset;
            p.machine().Interrupt(kDos, r);
        }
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
    config.machine.environment = {"COMSPEC=/bin/sh", std::string(20000, 'X'), "LAST=1"};
    platform::sim::SimPc pc(config);
    const uint8_t* memory = pc.machine().Memory();
    uint32_t env = platform::emulated::Machine::kEnvironmentSegment * 16u;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory + env)), "COMSPEC=/bin/sh");
    uint32_t psp = platform::emulated::Machine::kPspSegment * 16u;
    EXPECT_EQ(memory[psp], 0xCD) << "the PSP is intact";
    EXPECT_EQ(memory[env + 16], 0) << "the block ends after the strings that fit";
}

// The pages after the active one are blanked as they are first used; each
// way in sees the blanks, and a page stays untouched until then.
TEST(MachineVideoPages, EveryPageHoldsBlanksFromItsFirstUse) {
    using platform::emulated::Machine;
    static constexpr uint8_t kAttribute = 0x07;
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
        EXPECT_TRUE(std::all_of(memory + kPageOne, memory + kPageOne + 7 * kPageSize,
                                [](uint8_t b) { return b == 0; }))
            << "pages 1 to 7 are left alone until they are used";
        row.use(m);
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

} // namespace
