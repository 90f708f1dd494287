// Display detection over every adapter of the display-type table: the code,
// the video segment and status port it leaves, and what it had to ask.
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/support/sim_test.h"
#include "toolkit/screen/display.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

using namespace platform;
using emulated::AdapterProfile;
using toolkit::ToolkitState;
using z7test::SimTest;

// The INT 10h calls made, as AX values.
std::vector<uint16_t> VideoCalls(const emulated::Machine& m) {
    std::vector<uint16_t> calls;
    // A call to any other interrupt fails the check but doesn't stop the loop, so its AX value
    // still goes into the list and shows up in the comparison with the row's calls.
    for (const auto& c : m.calls) {
        EXPECT_EQ(c.number, kVideoBios) << "only video BIOS calls expected";
        calls.push_back(c.in.ax);
    }
    return calls;
}

// Counts the reads of one port. The caller also compares this count with the length of the whole
// log, and the two are equal only when no other port was read.
size_t ReadsOf(const std::vector<sim::PortRead>& reads, uint16_t port) {
    size_t n = 0;
    for (const auto& r : reads)
        n += r.port == port;
    return n;
}

constexpr uint16_t kVga = 0x1A00; // read display combination code
constexpr uint16_t kEga = 0x1200; // get EGA information

struct Row {
    const char* name;
    AdapterProfile adapter;
    // How many reads of the status port pass before bit 7 changes: with 1 the second read is the
    // first to differ, with 32768 it is read 32769.
    int herculesToggleAfter;
    int16_t code;
    uint16_t segment;
    uint16_t retracePort;
    // In order, repeats included. Empty where the port test alone settles the answer, as for a
    // Hercules whose bit changes in time.
    std::vector<uint16_t> calls;
    // 0 in the rows with segment B800h, since the port is read only in monochrome modes. 32769 is
    // the first read plus 32768 more that found no change.
    size_t monoStatusReads;
};

TEST_F(SimTest, DetectDisplayGivesEachAdapterItsCode) {
    namespace a = sim::adapters;
    // The EGA colour rows pin down that switch bits 1 and 2 must both be set for code 10: 6 (0110)
    // and 0Fh (1111) have both, while 9 (1001), 2 and 4 lack at least one and give 5. In the CGA
    // and MCGA rows the combination code is asked for a second time, after the EGA call.
    const std::vector<Row> rows = {
        {"MDA: bit 7 never changes", a::Monochrome(), 0, 1, 0xB000, 0, {kVga, kEga}, 32769},
        {"Hercules: bit 7 changes on the second read", a::Hercules(), 1, 2, 0xB000, 0, {}, 2},
        {"Hercules: bit 7 changes on the last read of the test",
         a::Hercules(),
         32768,
         2,
         0xB000,
         0,
         {},
         32769},
        {"Hercules too slow for the test counts as an MDA",
         a::Hercules(),
         32769,
         1,
         0xB000,
         0,
         {kVga, kEga},
         32769},
        {"CGA", a::Cga(), 0, 3, 0xB800, 0x3DA, {kVga, kEga, kVga}, 0},
        {"VGA, colour monitor, colour mode", a::VgaColour(), 0, 7, 0xB800, 0, {kVga}, 0},
        {"VGA, colour monitor, monochrome mode",
         a::VgaColourInMonoMode(),
         0,
         6,
         0xB000,
         0,
         {kVga},
         32769},
        {"VGA, monochrome monitor, colour mode", a::VgaMono(), 0, 11, 0xB800, 0, {kVga}, 0},
        {"VGA, monochrome monitor, monochrome mode",
         a::VgaMonoInMonoMode(),
         0,
         6,
         0xB000,
         0,
         {kVga},
         32769},
        {"EGA, switches 6, colour", a::Ega(0, 0x06), 0, 10, 0xB800, 0, {kVga, kEga}, 0},
        {"EGA, switches 0Fh, colour", a::Ega(0, 0x0F), 0, 10, 0xB800, 0, {kVga, kEga}, 0},
        {"EGA, switches 9, colour", a::Ega(0, 0x09), 0, 5, 0xB800, 0, {kVga, kEga}, 0},
        {"EGA, switch bit 1 alone, colour", a::Ega(0, 0x02), 0, 5, 0xB800, 0, {kVga, kEga}, 0},
        {"EGA, switch bit 2 alone, colour", a::Ega(0, 0x04), 0, 5, 0xB800, 0, {kVga, kEga}, 0},
        {"EGA, switches 9, monochrome", a::Ega(1, 0x09), 0, 4, 0xB000, 0, {kVga, kEga}, 32769},
        {"EGA, switches 6, monochrome: falls through to the MDA",
         a::Ega(1, 0x06),
         0,
         1,
         0xB000,
         0,
         {kVga, kEga},
         32769},
        {"MCGA, combination 0Ah", a::Mcga(0x0A), 0, 9, 0xB800, 0, {kVga, kEga, kVga}, 0},
        {"MCGA, combination 0Bh", a::Mcga(0x0B), 0, 8, 0xB800, 0, {kVga, kEga, kVga}, 0},
        {"MCGA, combination 0Ch", a::Mcga(0x0C), 0, 9, 0xB800, 0, {kVga, kEga, kVga}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sim::SimConfig config = z7test::Machine(r.adapter);
        config.herculesToggleAfter = r.herculesToggleAfter;
        // Each row needs a fresh boot: detection keeps its answer, so without one a later row
        // would get the code of the row before it.
        sim::SimPc& p = Boot(config);
        p.machine().recording = true;

        EXPECT_EQ(toolkit::DetectDisplay(), r.code);
        EXPECT_EQ(ToolkitState.DisplayType, r.code);
        EXPECT_EQ(ToolkitState.VideoSegment, r.segment);
        EXPECT_EQ(ToolkitState.RetracePort, r.retracePort);
        EXPECT_EQ(VideoCalls(p.machine()), r.calls);
        EXPECT_EQ(ReadsOf(p.portReads, kMonochromeStatusPort), r.monoStatusReads);
        // Together with the check above, this rules out reads of other ports, the CGA's 3DAh among
        // them: that port is stored but not read here.
        EXPECT_EQ(ReadsOf(p.portReads, kMonochromeStatusPort), p.portReads.size())
            << "only port 3BAh is read";

        // Answered from the cache: no call, no port read, fields as they were.
        p.machine().calls.clear();
        // Both logs are emptied first, so anything found in them afterwards can only come from the
        // second call.
        p.portReads.clear();
        EXPECT_EQ(toolkit::DetectDisplay(), r.code);
        EXPECT_TRUE(p.machine().calls.empty());
        EXPECT_TRUE(p.portReads.empty());
        EXPECT_EQ(ToolkitState.VideoSegment, r.segment);
        EXPECT_EQ(ToolkitState.RetracePort, r.retracePort);
    }
}

TEST_F(SimTest, DetectDisplayLeavesTheOtherToolkitFieldsAlone) {
    Boot(z7test::Machine(sim::adapters::VgaColour()));
    // Set after Boot and before detection, to nonzero values, so a detection that cleared the
    // whole state instead of writing its own fields would fail the checks below.
    ToolkitState.MousePresent = 0xFF;
    ToolkitState.MouseCellWidth = 16;
    ToolkitState.SelectorState.CurrentItem = 4;
    toolkit::DetectDisplay();
    EXPECT_EQ(ToolkitState.MousePresent, 0xFF);
    EXPECT_EQ(ToolkitState.MouseCellWidth, 16);
    EXPECT_EQ(ToolkitState.SelectorState.CurrentItem, 4);
}

} // namespace
