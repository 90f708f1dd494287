// The emulated PC's own services, as the program relies on them.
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

} // namespace
