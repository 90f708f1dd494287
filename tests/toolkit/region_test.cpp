// The region fill and the attribute maker: what is stored and where, the
// pointer hidden around the painting, and regions that do not fit the screen.
#include <string>

#include "platform/services.h"
#include "tests/support/sim_test.h"
#include "tests/toolkit/page_picture.h"
#include "toolkit/mouse/mouse.h"
#include "toolkit/screen/display.h"
#include "toolkit/screen/frame.h"
#include "toolkit/screen/region.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

using namespace platform;
using z7test::AttributeExcerpt;
using z7test::FillPage;
using z7test::MouseCalls;
using z7test::SimTest;

// Segment B800h times 16: the record holds linear addresses, not segment and offset.
constexpr uint32_t kColourVideo = 0xB8000;

void Fill(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attribute) {
    // FillRegion is handed this function's own copies, so the tests can pass plain numbers.
    toolkit::FillRegion(top, left, bottom, right, attribute);
}

class RegionTest : public SimTest {
protected:
    // Starts a PC whose eight pages are all dots in 17h, so paint on a wrong page or cell stands
    // out. Detection and mouse reset are done here, and the record is left off, so that a test
    // which turns it on afterwards sees the calls and stores of the fill alone.
    sim::SimPc& BootDotted(emulated::MouseDriver mouse = emulated::MouseDriver::Present,
                           uint8_t activePage = 0) {
        emulated::AdapterProfile adapter = sim::adapters::VgaColour();
        adapter.activePage = activePage;
        sim::SimPc& p = Boot(z7test::Machine(adapter, mouse));
        for (uint8_t page = 0; page < 8; ++page)
            FillPage(p, page, '.', 0x17);
        toolkit::DetectDisplay();
        int16_t found = 0;
        toolkit::MouseReset(found);
        return p;
    }
};

std::string Repeated(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

TEST_F(RegionTest, MenuPanelTakesTheAttributeOverTheFrameAndInside) {
    sim::SimPc& p = BootDotted();
    uint8_t* cells = p.machine().VideoPage(0);
    // Cell n gets n * 7 modulo 256, so neighbours differ and a value comes back only after 256
    // cells. A store that strayed outside the panel would therefore almost surely change what it
    // hit. Writing to the page memory directly also leaves the characters alone.
    for (uint32_t i = 0; i < z7test::kPageBytes; i += 2)
        cells[i + 1] = static_cast<uint8_t>(i / 2 * 7);
    int16_t top = 4, left = 3, bottom = 22, right = 78, style = 2, keep = -1, active = -1;
    toolkit::DrawFrame(top, left, bottom, right, style, keep, active);
    std::string screen = p.ScreenText();
    // Taken after the frame is drawn and before the fill, so it includes whatever the frame
    // changed. Building it from a byte range keeps zero bytes, which a C string would end at.
    std::string before(cells, cells + z7test::kPageBytes);
    p.machine().recording = true;

    Fill(4, 3, 22, 78, 0x09);

    EXPECT_EQ(p.ScreenText(), screen);
    EXPECT_EQ(AttributeExcerpt(p, 4, 3, 22, 78), Repeated(Repeated("09", 76) + "\n", 19));
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (row >= 4 && row <= 22 && column >= 3 && column <= 78)
                continue;
            // Two bytes a cell, attribute second: row 2, column 1 is byte 2 * 80 + 1 = 161. The
            // cast undoes the sign that a plain char may give to values from 80h up.
            EXPECT_EQ(p.AttrAt(row, column),
                      static_cast<uint8_t>(before[2 * ((row - 1) * 80 + column - 1) + 1]))
                << "row " << row << ", column " << column;
        }
    }
    const auto& stores = p.machine().stores;
    ASSERT_EQ(stores.size(), 19u * 76u);
    // Row 4, column 3 is offset 3 * 160 + 2 * 2 + 1 = 485, and row 22, column 78 is 3515: the
    // painting starts at the top left corner and ends at the bottom right.
    EXPECT_EQ(stores.front().linear, kColourVideo + 3 * 160 + 2 * 2 + 1);
    EXPECT_EQ(stores.back().linear, kColourVideo + 21 * 160 + 77 * 2 + 1);
    for (const auto& store : stores) {
        // One byte wide and at an odd offset means attributes only. A word store would overwrite
        // the character as well.
        EXPECT_EQ(store.width, 1);
        EXPECT_EQ((store.linear - kColourVideo) % 2, 1u) << "a character byte was stored";
    }
}

TEST_F(RegionTest, PointerIsHiddenOnceAroundThePaintingWhenThereIsAMouse) {
    struct Row {
        const char* name;
        emulated::MouseDriver mouse;
        int hides;
    };
    const Row rows[] = {
        {"mouse", emulated::MouseDriver::Present, 1},
        {"driver without a mouse", emulated::MouseDriver::NoMouse, 0},
        {"no driver", emulated::MouseDriver::Absent, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootDotted(row.mouse);
        p.machine().recording = true;
        Fill(4, 3, 22, 78, 0x09);
        EXPECT_EQ(MouseCalls(p, mouse::kHide), row.hides);
        EXPECT_EQ(MouseCalls(p, mouse::kShow), row.hides);
        const auto& calls = p.machine().calls;
        // Holds without a mouse too: the fill still makes some call, and this also guards front()
        // and back() below.
        ASSERT_FALSE(calls.empty());
        // Hide must be the very first call and show the very last, so that whatever else the fill
        // asks or paints happens while the pointer is off the screen.
        if (row.hides) {
            EXPECT_EQ(calls.front().number, kMouseDriver) << "hidden before any BIOS call";
            EXPECT_EQ(calls.front().in.ax, mouse::kHide);
            EXPECT_EQ(calls.back().number, kMouseDriver);
            EXPECT_EQ(calls.back().in.ax, mouse::kShow);
        }
        EXPECT_EQ(p.machine().stores.size(), 19u * 76u);
    }
}

TEST_F(RegionTest, OneCellRegionStoresOneAttributeByte) {
    sim::SimPc& p = BootDotted();
    p.machine().recording = true;
    Fill(25, 80, 25, 80, 0x4E);
    ASSERT_EQ(p.machine().stores.size(), 1u);
    // The last cell of the page: offset 24 * 160 + 79 * 2 + 1 = 3999, the last of its 4000 bytes.
    // An end taken one too far would leave the page here.
    EXPECT_EQ(p.machine().stores[0].linear, kColourVideo + 24 * 160 + 79 * 2 + 1);
    EXPECT_EQ(p.AttrAt(25, 80), 0x4E);
    EXPECT_EQ(p.CharAt(25, 80), '.');
}

TEST_F(RegionTest, AttributeLowByteIsStored) {
    sim::SimPc& p = BootDotted();
    Fill(2, 2, 2, 3, 0x731E);
    // Of 731Eh just 1Eh arrives. The excerpt is a cell wider on both sides to show that the
    // neighbours keep 17h.
    EXPECT_EQ(AttributeExcerpt(p, 2, 1, 2, 4), "171E1E17\n");
}

TEST_F(RegionTest, RegionIsPaintedOnTheActivePage) {
    sim::SimPc& p = BootDotted(emulated::MouseDriver::Present, 1);
    Fill(2, 2, 3, 4, 0x4E);
    EXPECT_EQ(AttributeExcerpt(p, 1, 1, 4, 5, 1),
              "1717171717\n174E4E4E17\n174E4E4E17\n1717171717\n");
    // Page 0 must still be untouched, which a fill with a fixed video address would fail.
    EXPECT_EQ(AttributeExcerpt(p, 1, 1, 4, 5, 0),
              "1717171717\n1717171717\n1717171717\n1717171717\n");
}

TEST_F(RegionTest, FortyColumnRowsAreEightyBytesApart) {
    emulated::AdapterProfile adapter = sim::adapters::VgaColour();
    adapter.columns = 40;
    // Set along with the columns before the PC starts, so that the adapter describes a 40-column
    // page.
    adapter.regenLength = 2048;
    sim::SimPc& p = Boot(z7test::Machine(adapter));
    p.machine().recording = true;
    // One column over two rows gives two stores whose distance is the length of a row: 40 cells of
    // 2 bytes, offsets 1919 and 1999.
    Fill(24, 40, 25, 40, 0x4E);
    ASSERT_EQ(p.machine().stores.size(), 2u);
    EXPECT_EQ(p.machine().stores[0].linear, kColourVideo + 23 * 80 + 39 * 2 + 1);
    EXPECT_EQ(p.machine().stores[1].linear, kColourVideo + 24 * 80 + 39 * 2 + 1);
}

TEST_F(RegionTest, OnACgaEveryAttributeByteIsItsOwnSynchronisedStore) {
    // BootDotted is passed over because it would run the detection; here the fill has to find the
    // retrace port by itself.
    sim::SimPc& p = Boot(z7test::Machine(sim::adapters::Cga()));
    p.machine().recording = true;
    Fill(2, 2, 3, 4, 0x4E); // detects the display first
    EXPECT_EQ(toolkit::ToolkitState.RetracePort, kColourStatusPort);
    ASSERT_EQ(p.machine().stores.size(), 6u);
    z7test::ExpectEachStoreSynchronised(p);
    // The stores are made with interrupts disabled, so the fill has to turn them on again before
    // it returns.
    EXPECT_TRUE(p.machine().InterruptsEnabled());
}

// Regions outside the limits that the menu keeps: the part on the page is
// painted, a reversed region paints nothing, and the pointer is hidden and
// shown as for any other call.
TEST_F(RegionTest, RegionsOffTheLimitsPaintOnlyWhatIsOnThePage) {
    struct Row {
        const char* name;
        int16_t top, left, bottom, right;
        size_t stores;
    };
    // The counts are rows times columns after clipping to 1 to 25 and 1 to 80: top and left -5
    // with bottom 1 and right 2 leave 1 * 2 cells. The large values catch narrow arithmetic. Right
    // 300 cut to a byte would be 44, left of column 79, and paint nothing; -32768 to 32767 is
    // 65536 rows, which is 0 in 16 bits.
    const Row rows[] = {
        {.name = "reversed rows", .top = 10, .left = 5, .bottom = 8, .right = 20, .stores = 0},
        {.name = "reversed columns", .top = 5, .left = 20, .bottom = 10, .right = 5, .stores = 0},
        {.name = "below the screen", .top = 26, .left = 1, .bottom = 30, .right = 80, .stores = 0},
        {.name = "right of the screen",
         .top = 1,
         .left = 81,
         .bottom = 25,
         .right = 90,
         .stores = 0},
        {.name = "bottom past the screen",
         .top = 24,
         .left = 1,
         .bottom = 40,
         .right = 3,
         .stores = 2 * 3},
        {.name = "right past the screen",
         .top = 1,
         .left = 79,
         .bottom = 2,
         .right = 300,
         .stores = 2 * 2},
        {.name = "top and left before the screen",
         .top = -5,
         .left = -5,
         .bottom = 1,
         .right = 2,
         .stores = 1 * 2},
        {.name = "row 0 to row 1", .top = 0, .left = 1, .bottom = 1, .right = 1, .stores = 1},
        {.name = "the whole screen and more",
         .top = -32768,
         .left = -32768,
         .bottom = 32767,
         .right = 32767,
         .stores = 25 * 80},
        {.name = "a 300-row count on the page",
         .top = 1,
         .left = 1,
         .bottom = 300,
         .right = 1,
         .stores = 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootDotted();
        p.machine().recording = true;
        Fill(row.top, row.left, row.bottom, row.right, 0x4E);
        EXPECT_EQ(p.machine().stores.size(), row.stores);
        for (const auto& store : p.machine().stores) {
            // The number of stores alone would not show one that landed before or behind the page.
            EXPECT_GE(store.linear, kColourVideo);
            EXPECT_LT(store.linear, kColourVideo + z7test::kPageBytes);
        }
        EXPECT_EQ(MouseCalls(p, mouse::kHide), 1);
        EXPECT_EQ(MouseCalls(p, mouse::kShow), 1);
    }
}

TEST_F(RegionTest, RegionReachingOffTheScreenPaintsThePartOnIt) {
    sim::SimPc& p = BootDotted();
    Fill(24, 78, 26, 82, 0x4E);
    // Three columns and two rows of the region are on the screen. Row 23 and columns 76 and 77 lie
    // just outside it and keep 17h.
    EXPECT_EQ(AttributeExcerpt(p, 23, 76, 25, 80), "1717171717\n17174E4E4E\n17174E4E4E\n");
}

TEST(MakeAttribute, ComposesForegroundBlinkAndBackground) {
    struct Row {
        int16_t foreground, background;
        int16_t attribute;
    };
    // The low four bits of the foreground stay in place, its bit 4 becomes the blink bit 80h, and
    // the low three bits of the background move up to bits 4 to 6. So 20 on 1 is 04h + 80h + 10h =
    // 94h, and background 9 counts as 1. Higher bits are dropped: -1 on -1 gives FFh, that is 255
    // and not -1.
    const Row rows[] = {
        {7, 0, 0x07},  {12, 0, 0x0C}, {15, 0, 0x0F}, {20, 1, 0x94},
        {31, 7, 0xFF}, {7, 9, 0x17},  {32, 0, 0x00}, {-1, -1, 0xFF},
        {15, 1, 0x1F}, {0, 7, 0x70},  {16, 0, 0x80}, {0x7F07, 0x7FF8, 0x07},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.foreground) + " on " + std::to_string(row.background));
        int16_t foreground = row.foreground, background = row.background;
        EXPECT_EQ(toolkit::MakeAttribute(foreground, background), row.attribute);
        EXPECT_EQ(foreground, row.foreground) << "arguments are only read";
        EXPECT_EQ(background, row.background);
    }
}

} // namespace
