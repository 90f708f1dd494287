// The video writers: where a cell lies, what each writer stores, and the
// retrace protocol around every stored unit.
#include <functional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/support/sim_test.h"
#include "toolkit/screen/video.h"

namespace {

using namespace platform;
using emulated::StoreRecord;
using sim::PortRead;
using z7test::SimTest;

// Real-mode address arithmetic: a segment counts 16-byte paragraphs, so 0xB900 with offset 162
// gives 0xB9000 + 0xA2 = 0xB90A2. Expected stores are compared in this linear form.
constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) << 4) + offset;
}

TEST(VideoAddressing, StrideIsTwiceTheColumnsInEightBits) {
    EXPECT_EQ(toolkit::RowStride(80), 160);
    EXPECT_EQ(toolkit::RowStride(40), 80);
    EXPECT_EQ(toolkit::RowStride(132), 8) << "264 kept to its low byte";
}

// Rows and columns are 1-based. The last three cases pin the byte-wide arithmetic: row 0 becomes
// 255 after the subtraction, row 257 becomes 256 and so 0, and stride 0x01A0 multiplies as 0xA0,
// giving 2 x 160 = 320.
TEST(VideoAddressing, CellOffsets) {
    struct Row {
        const char* name;
        uint16_t row, column, stride;
        uint16_t offset;
    };
    const Row rows[] = {
        {"top left", 1, 1, 160, 0},
        {"row 2 of 80 columns", 2, 1, 160, 160},
        {"bottom right of 80 x 25", 25, 80, 160, 24 * 160 + 79 * 2},
        {"row 25 column 40 of 40 columns", 25, 40, 80, 24 * 80 + 39 * 2},
        {"row 0 wraps to 255 rows down", 0, 1, 160, 255 * 160},
        {"row 257 counts as row 1", 257, 3, 160, 4},
        {"only the stride's low byte multiplies", 3, 1, 0x01A0, 2 * 0xA0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(toolkit::CellOffset(r.row, r.column, r.stride), r.offset);
    }
}

// A page's size is divided by 16 to get paragraphs before it is multiplied by the page number.
// With 4095 bytes and page 7 the order shows: 255 x 7 = 1785, where multiplying first would give
// 28665 / 16 = 1791.
TEST(VideoAddressing, PageBases) {
    struct Row {
        const char* name;
        uint16_t segment;
        uint8_t page;
        uint16_t regen;
        uint16_t base;
    };
    const Row rows[] = {
        {"page 0 is the video segment", 0xB800, 0, 4096, 0xB800},
        {"regen 4096: page 1 at 256 paragraphs", 0xB800, 1, 4096, 0xB900},
        {"monochrome page 3", 0xB000, 3, 4096, 0xB300},
        {"regen 4000: 250 paragraphs a page", 0xB800, 2, 4000, 0xB800 + 500},
        {"remainder dropped before multiplying", 0xB800, 7, 4095, 0xB800 + 7 * 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(toolkit::PageBase(r.segment, r.page, r.regen), r.base);
    }
}

class VideoWriterTest : public SimTest {
protected:
    // Boots a simulated PC with the given retrace timing and turns on store recording, without
    // which there would be no stores to compare. The reference belongs to this boot, so a loop
    // takes it again after booting for its next case.
    sim::SimPc& BootWithRetrace(int halfPeriod) {
        sim::SimConfig config;
        config.retraceHalfPeriod = halfPeriod;
        sim::SimPc& p = Boot(config);
        p.machine().recording = true;
        return p;
    }
};

// The writes are held as callables because they must run after the boot inside the loop, not while
// the table is being built. A word's expected value has the attribute in its high byte: 'A' (0x41)
// with attribute 0x1E is 0x1E41.
TEST_F(VideoWriterTest, WritersStoreTheirUnitsAndReturnTheNextOffset) {
    const uint8_t text[] = {'M', 'e', 'n', 'u'};
    const uint16_t base = 0xB900; // page 1 with regen 4096
    struct Row {
        const char* name;
        std::function<uint16_t()> write;
        uint16_t next;
        std::vector<StoreRecord> stores;
    };
    const Row rows[] = {
        {"PutCell: character low, attribute high, one word",
         [&] { return toolkit::PutCell(base, 162, 'A', 0x1E, 0); },
         164,
         {{Linear(base, 162), 0x1E41, 2}}},
        {"PutChar: the byte alone",
         [&] { return toolkit::PutChar(base, 163, 0xC4, 0); },
         164,
         {{Linear(base, 163), 0xC4, 1}}},
        {"PutRun: one word a character, same attribute",
         [&] { return toolkit::PutRun(base, 10, text, 4, 0x70, 0); },
         18,
         {{Linear(base, 10), 0x704D, 2},
          {Linear(base, 12), 0x7065, 2},
          {Linear(base, 14), 0x706E, 2},
          {Linear(base, 16), 0x7075, 2}}},
        {"PutRun of length 0 stores nothing",
         [&] { return toolkit::PutRun(base, 10, text, 0, 0x70, 0x3DA); },
         10,
         {}},
        {"offsets wrap within the 64 KB of the page",
         [&] { return toolkit::PutCell(base, 0xFFFE, 'Z', 0x07, 0); },
         0,
         {{Linear(base, 0xFFFE), 0x075A, 2}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sim::SimPc& p = BootWithRetrace(2);
        EXPECT_EQ(r.write(), r.next);
        // A count mismatch ends the test here, so the loop below can't index past the recorded
        // stores.
        ASSERT_EQ(p.machine().stores.size(), r.stores.size());
        for (size_t i = 0; i < r.stores.size(); ++i) {
            EXPECT_EQ(p.machine().stores[i].linear, r.stores[i].linear) << "store " << i;
            EXPECT_EQ(p.machine().stores[i].value, r.stores[i].value) << "store " << i;
            EXPECT_EQ(p.machine().stores[i].width, r.stores[i].width) << "store " << i;
        }
        // No row may touch a port: most pass port 0, and the empty run passes 0x3DA but has no
        // unit to wait for.
        EXPECT_TRUE(p.portReads.empty());
    }
}

// Checks the result as screen contents rather than as a store log. Row 3, column 5 lies at 2 x 160
// + 4 x 2 = 328 on the page at segment 0xB900.
TEST_F(VideoWriterTest, CellsLandOnTheirPageOnly) {
    sim::SimPc& p = pc();
    uint16_t base = toolkit::PageBase(0xB800, 1, 4096);
    uint16_t offset = toolkit::CellOffset(3, 5, toolkit::RowStride(80));
    const uint8_t text[] = {'O', 'K'};
    toolkit::PutRun(base, offset, text, 2, 0x4F, 0);
    EXPECT_EQ(p.CharAt(3, 5, 1), 'O');
    EXPECT_EQ(p.CharAt(3, 6, 1), 'K');
    EXPECT_EQ(p.AttrAt(3, 6, 1), 0x4F);
    EXPECT_EQ(p.CharAt(3, 5, 0), 0) << "page 0 untouched";

    // Plants an attribute directly in page memory at 329, the odd byte of the cell at 328. It
    // differs from the 0x4F written earlier, so the last check sees this byte survive PutChar.
    p.machine().VideoPage(1)[2 * (2 * 80 + 4) + 1] = 0x17;
    toolkit::PutChar(base, offset, 0xCD, 0);
    EXPECT_EQ(p.CharAt(3, 5, 1), 0xCD);
    EXPECT_EQ(p.AttrAt(3, 5, 1), 0x17) << "PutChar leaves the attribute on screen";
}

// Before each store: reads with interrupts on until bit 0 reads 0, then
// reads with interrupts off until bit 0 reads 1, then the store with
// interrupts still off; nothing read after the last store.
void ExpectRetraceProtocol(const std::vector<PortRead>& reads,
                           const std::vector<StoreRecord>& stores, uint16_t port) {
    // The cursor runs on across units: each pass takes just the reads made when exactly that many
    // stores had been done, so a read out of place stays unconsumed and fails the final count.
    size_t i = 0;
    for (size_t unit = 0; unit < stores.size(); ++unit) {
        SCOPED_TRACE("stored unit " + std::to_string(unit));
        std::vector<PortRead> before;
        for (; i < reads.size() && reads[i].storesBefore == unit; ++i)
            before.push_back(reads[i]);
        // Index of the first read made with interrupts off, which divides the two waits. Reads of
        // 1, 1, 0 with interrupts on and then 0, 1 with them off give a split of 3.
        size_t split = 0;
        while (split < before.size() && before[split].interruptsEnabled)
            ++split;
        // Both waits need at least one read, even if the unit starts outside a retrace. A failed
        // ASSERT leaves only this helper; the calling test carries on.
        ASSERT_GE(split, 1u) << "no wait for the retrace to end";
        ASSERT_LT(split, before.size()) << "no wait for a retrace to begin";
        for (size_t k = 0; k < before.size(); ++k) {
            EXPECT_EQ(before[k].port, port);
            // The final read of either wait is the one that ended it, so it must show the awaited
            // bit, while the reads before it must show the opposite. This also rules out extra
            // reads after the condition was met.
            bool last = k + 1 == split || k + 1 == before.size();
            if (k < split) {
                EXPECT_EQ(before[k].value & 1, last ? 0 : 1) << "clear wait, read " << k;
            } else {
                EXPECT_FALSE(before[k].interruptsEnabled) << "read " << k;
                EXPECT_EQ(before[k].value & 1, last ? 1 : 0) << "set wait, read " << k;
            }
        }
        EXPECT_FALSE(stores[unit].interruptsEnabled) << "store with interrupts enabled";
    }
    // Leftover reads mean the port was polled after the last store, or that reads were not in
    // store order.
    EXPECT_EQ(i, reads.size()) << "port read after the last store";
}

// A run must not store several cells in one retrace, so the unit count is the number of separate
// waits expected. The port is a parameter of each callable, and every combination of writer and
// half period gets its own boot.
TEST_F(VideoWriterTest, EveryStoredUnitWaitsForAFreshRetrace) {
    const uint8_t text[] = {'a', 'b', 'c', 'd', 'e'};
    struct Row {
        const char* name;
        std::function<void(uint16_t port)> write;
        size_t units;
    };
    const Row rows[] = {
        {"SynchronisedStoreByte",
         [](uint16_t port) { toolkit::SynchronisedStoreByte(0xB800, 1, 0x1F, port); }, 1},
        {"SynchronisedStoreWord",
         [](uint16_t port) { toolkit::SynchronisedStoreWord(0xB800, 0, 0x1F41, port); }, 1},
        {"PutCell", [](uint16_t port) { toolkit::PutCell(0xB800, 0, 'x', 7, port); }, 1},
        {"PutChar", [](uint16_t port) { toolkit::PutChar(0xB800, 0, 'x', port); }, 1},
        {"PutRun waits once a cell",
         [&](uint16_t port) { toolkit::PutRun(0xB800, 0, text, 5, 7, port); }, 5},
        {"several writers in a row",
         [&](uint16_t port) {
             // Each writer starts at the offset the previous one returned: 0, then 2 after the
             // word, then 3 after the single byte. The units add up to 1 + 1 + 3 = 5.
             uint16_t at = toolkit::PutCell(0xB800, 0, 'x', 7, port);
             at = toolkit::PutChar(0xB800, at, 'y', port);
             toolkit::PutRun(0xB800, at, text, 3, 7, port);
         },
         5},
    };
    // Different half periods start units inside and outside a retrace.
    for (int halfPeriod : {1, 2, 3, 5}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + ", half period " + std::to_string(halfPeriod));
            sim::SimPc& p = BootWithRetrace(halfPeriod);
            r.write(kColourStatusPort);
            ASSERT_EQ(p.machine().stores.size(), r.units);
            ExpectRetraceProtocol(p.portReads, p.machine().stores, kColourStatusPort);
            // The protocol check sees the flag only up to the last store; this one covers the
            // state handed back to the caller.
            EXPECT_TRUE(p.machine().InterruptsEnabled());
        }
    }
}

// Ports 0x0300 and 0x3D00 are nonzero as words, so they show that the low byte alone decides
// whether to synchronise. Both interrupt states are tried because an unsynchronised store has to
// keep whichever it finds.
TEST_F(VideoWriterTest, APortWithLowByteZeroStoresAtOnce) {
    for (uint16_t port : {uint16_t{0}, uint16_t{0x0300}, uint16_t{0x3D00}}) {
        for (bool enabled : {true, false}) {
            SCOPED_TRACE("port " + std::to_string(port) + (enabled ? ", IF on" : ", IF off"));
            sim::SimPc& p = BootWithRetrace(2);
            // Must follow the boot, so that the flag is cleared on the machine under test.
            if (!enabled)
                DisableInterrupts();
            const uint8_t text[] = {'a', 'b'};
            toolkit::PutRun(0xB800, 0, text, 2, 7, port);
            toolkit::PutChar(0xB800, 8, 'c', port);
            toolkit::SynchronisedStoreWord(0xB800, 10, 0x0741, port);
            toolkit::SynchronisedStoreByte(0xB800, 12, 0x41, port);
            EXPECT_TRUE(p.portReads.empty());
            ASSERT_EQ(p.machine().stores.size(), 5u);
            // Looks at the flag at the moment of each store; a writer that disabled interrupts and
            // then restored them would pass the check after the loop but fail here.
            for (const StoreRecord& s : p.machine().stores)
                EXPECT_EQ(s.interruptsEnabled, enabled) << "interrupt flag touched";
            EXPECT_EQ(p.machine().InterruptsEnabled(), enabled);
        }
    }
}

// Synchronised stores do not save the caller's interrupt flag. Code that needs interrupts off
// across such a call has to disable them again afterwards.
TEST_F(VideoWriterTest, ASynchronisedStoreLeavesInterruptsEnabledWhateverTheyWere) {
    sim::SimPc& p = BootWithRetrace(2);
    DisableInterrupts();
    toolkit::PutCell(0xB800, 0, 'x', 7, kColourStatusPort);
    EXPECT_TRUE(p.machine().InterruptsEnabled());
}

} // namespace
