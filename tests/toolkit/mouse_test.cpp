// The mouse driver interface: finding the driver, the calls each routine
// makes, and the cell scaling rule for limits and cell sizes.
#include <cstdio>
#include <string>

#include "platform/services.h"
#include "tests/support/sim_test.h"
#include "toolkit/mouse/mouse.h"
#include "toolkit/screen/display.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

using namespace platform;
using emulated::AdapterProfile;
using emulated::MouseDriver;
using toolkit::ToolkitState;
using z7test::SimTest;

// The calls made, as "interrupt:function": AX for the mouse driver, AH for
// the BIOS and DOS. Limits and speed show their CX,DX.
std::string Calls(const emulated::Machine& m) {
    std::string s;
    char text[32];
    for (const auto& c : m.calls) {
        // The limits and the speed carry their values in CX and DX, so those are listed too, as
        // unsigned words: a speed of -2 reads 65534. The two formats share one layout, interrupt
        // and function in hexadecimal with a blank after them.
        if (c.number == kMouseDriver &&
            (c.in.ax == mouse::kXLimits || c.in.ax == mouse::kYLimits || c.in.ax == mouse::kSpeed))
            std::snprintf(text, sizeof text, "33:%02X(%u,%u) ", c.in.ax, c.in.cx, c.in.dx);
        else
            std::snprintf(text, sizeof text, "%02X:%02X ", c.number,
                          c.number == kMouseDriver ? c.in.ax : c.in.ah());
        s += text;
    }
    // Drops the blank after the last entry. With no calls the string stays empty, and pop_back on
    // an empty string would be undefined.
    if (!s.empty())
        s.pop_back();
    return s;
}

// The profile comes in by value, so the preset it was copied from keeps its own size. Columns and
// rows are the two fields replaced; the rest of the adapter stays as the preset has it.
AdapterProfile Screen(AdapterProfile adapter, uint8_t columns, uint8_t rows) {
    adapter.columns = columns;
    adapter.rows = rows;
    return adapter;
}

TEST_F(SimTest, MouseResetFindsTheDriverAndTheMouse) {
    struct Row {
        const char* name;
        MouseDriver driver;
        int16_t found;
        uint8_t present;
        std::string resetCalls;
        std::string showCalls; // a following MouseShow
    };
    // Without a driver the vector alone decides, so not even the reset call 33:00 is expected. A
    // driver without a mouse is called once and then left alone. The -1 is the FFFFh that a driver
    // with a mouse returns in AX, read as a signed word.
    const Row rows[] = {
        {"no driver: vector segment 0", MouseDriver::Absent, 0, 0x00, "", ""},
        {"driver without a mouse", MouseDriver::NoMouse, 0, 0x00, "33:00", ""},
        {"driver and mouse", MouseDriver::Present, -1, 0xFF, "33:00", "33:01"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sim::SimPc& p = Boot(z7test::Machine(sim::adapters::VgaColour(), r.driver));
        p.machine().recording = true;
        ToolkitState.MousePresent = 0x5A; // reset replaces whatever was there
        // Neither 123 here nor 5Ah above is an expected answer, so a reset that left one of them
        // unwritten would fail in each row, also where there is no driver.
        int16_t found = 123;
        toolkit::MouseReset(found);
        EXPECT_EQ(found, r.found);
        EXPECT_EQ(ToolkitState.MousePresent, r.present);
        EXPECT_EQ(ToolkitState.MousePresentHigh, 0);
        EXPECT_EQ(Calls(p.machine()), r.resetCalls);
        // Emptied so that the second comparison sees what MouseShow calls and not the reset again.
        p.machine().calls.clear();
        toolkit::MouseShow();
        EXPECT_EQ(Calls(p.machine()), r.showCalls);
    }
}

TEST_F(SimTest, PointerRoutinesCallTheDriverOnlyWithAMouse) {
    for (MouseDriver driver : {MouseDriver::NoMouse, MouseDriver::Present}) {
        bool present = driver == MouseDriver::Present;
        SCOPED_TRACE(present ? "mouse" : "no mouse");
        sim::SimPc& p = Boot(z7test::Machine(sim::adapters::VgaColour(), driver));
        int16_t found = 0;
        // The reset has to come first, because it stores whether there is a mouse. It runs before
        // the record is on, which keeps its 33:00 out of the expected string.
        toolkit::MouseReset(found);
        p.machine().recording = true;
        int16_t speed = 20, top = 6, left = 8, bottom = 21, right = 75;
        toolkit::MouseSetSpeed(speed);
        toolkit::MouseShow();
        toolkit::MouseHide();
        toolkit::MouseSetWindow(top, left, bottom, right);
        // Cells become pixels as (cell - 1) * 8: columns 8 and 75 give 56 and 592, rows 6 and 21
        // give 40 and 160. The horizontal limits go out before the row height is looked into,
        // hence 10:12 between 33:07 and 33:08.
        EXPECT_EQ(Calls(p.machine()),
                  present ? "33:0F(20,20) 33:01 33:02 10:0F 33:07(56,592) 10:12 33:08(40,160)"
                          : "");
        if (present) {
            // Show and hide cancel out, so the counter is back at the -1 that a driver reset gives
            // it.
            EXPECT_EQ(p.machine().Mouse().hideCounter, -1);
            EXPECT_EQ(p.machine().Mouse().mickeysX, 20);
            EXPECT_EQ(p.machine().Mouse().mickeysY, 20);
        }
    }
}

TEST_F(SimTest, MouseSetSpeedHandsOnTheWholeWord) {
    sim::SimPc& p = Boot(z7test::Machine(sim::adapters::VgaColour()));
    int16_t found = 0;
    toolkit::MouseReset(found);
    p.machine().recording = true;
    // As a 16-bit word -2 is 65534. Seeing that in both CX and DX shows that the speed is neither
    // limited nor cut to a byte on its way to the driver.
    int16_t speed = -2;
    toolkit::MouseSetSpeed(speed);
    EXPECT_EQ(Calls(p.machine()), "33:0F(65534,65534)");
    EXPECT_EQ(speed, -2);
}

TEST_F(SimTest, MouseSetWindowScalesCellsToPixels) {
    namespace a = sim::adapters;
    struct Row {
        const char* name;
        AdapterProfile adapter;
        uint8_t dos;
        int16_t top, left, bottom, right;
        std::string calls;
    };
    // Each limit is (cell - 1) * cell size. At 40 columns a cell is 16 pixels wide, so column 8
    // gives 112. The DOS version (21:30) is asked only once the adapter and a row count above 43
    // allow for 7-pixel rows; under DOS 10, row 21 then gives 20 * 7 = 140 and not 160. The
    // subtraction is done in a byte: argument 0 wraps to 255 cells, 255 * 8 = 2040. For the same
    // reason -256 + 75 counts as 75.
    const Row rows[] = {
        {"80 x 25, the menu's window", a::VgaColour(), 5, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 33:08(40,160)"},
        {"80 x 25 under DOS 10: rows decide", a::VgaColour(), 10, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 33:08(40,160)"},
        {"40 columns", Screen(a::VgaColour(), 40, 25), 5, 6, 8, 21, 75,
         "10:0F 33:07(112,1184) 10:12 33:08(40,160)"},
        {"50 rows, DOS 2", Screen(a::VgaColour(), 80, 50), 2, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 21:30 33:08(40,160)"},
        {"50 rows, DOS 3", Screen(a::VgaColour(), 80, 50), 3, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 21:30 33:08(40,160)"},
        {"50 rows, DOS 5", Screen(a::VgaColour(), 80, 50), 5, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 21:30 33:08(40,160)"},
        {"50 rows, DOS 10: seven pixels a row", Screen(a::VgaColour(), 80, 50), 10, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 21:30 33:08(35,140)"},
        {"50 rows on an EGA, DOS 10", Screen(a::Ega(0, 0x09), 80, 50), 10, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 21:30 33:08(35,140)"},
        {"43 rows, DOS 10: rows byte 42 decides", Screen(a::VgaColour(), 80, 43), 10, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 33:08(40,160)"},
        {"44 rows, DOS 10", Screen(a::VgaColour(), 80, 44), 10, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 21:30 33:08(35,140)"},
        {"40 x 50, DOS 10", Screen(a::VgaColour(), 40, 50), 10, 6, 8, 21, 75,
         "10:0F 33:07(112,1184) 10:12 21:30 33:08(35,140)"},
        {"monochrome controller: no BIOS question", Screen(a::VgaColourInMonoMode(), 80, 50), 10, 6,
         8, 21, 75, "10:0F 33:07(56,592) 33:08(40,160)"},
        {"no EGA-class BIOS (MCGA)", Screen(a::Mcga(0x0C), 80, 50), 10, 6, 8, 21, 75,
         "10:0F 33:07(56,592) 10:12 33:08(40,160)"},
        {"argument 0 gives 255 cells, 80 columns", a::VgaColour(), 5, 0, 0, 1, 1,
         "10:0F 33:07(2040,0) 10:12 33:08(2040,0)"},
        {"argument 0 gives 255 cells, 40 columns, 7-pixel rows", Screen(a::VgaColour(), 40, 50), 10,
         0, 0, 1, 1, "10:0F 33:07(4080,0) 10:12 21:30 33:08(1785,0)"},
        {"only the low byte of an argument counts", a::VgaColour(), 5, 256 + 6, 256 + 8, 512 + 21,
         -256 + 75, "10:0F 33:07(56,592) 10:12 33:08(40,160)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sim::SimPc& p = Boot(z7test::Machine(r.adapter, MouseDriver::Present, r.dos));
        int16_t found = 0;
        toolkit::MouseReset(found);
        p.machine().recording = true;
        // The routine gets copies, so the comparisons with `r` further down would show a change
        // made to an argument.
        int16_t top = r.top, left = r.left, bottom = r.bottom, right = r.right;
        toolkit::MouseSetWindow(top, left, bottom, right);
        EXPECT_EQ(Calls(p.machine()), r.calls);
        EXPECT_EQ(top, r.top);
        EXPECT_EQ(right, r.right);
        // MouseSetWindow works out its sizes anew for the call. These fields belong to
        // MouseScaleSetup, and a window call that filled them, or ran the display detection, would
        // change what later routines find.
        EXPECT_EQ(ToolkitState.MouseCellWidth, 0) << "the cell sizes are not the window's";
        EXPECT_EQ(ToolkitState.MouseCellHeight, 0);
        EXPECT_EQ(ToolkitState.DisplayType, 0) << "no display detection";
    }
}

TEST_F(SimTest, MouseScaleSetupStoresTheCellSize) {
    namespace a = sim::adapters;
    struct Row {
        const char* name;
        AdapterProfile adapter;
        uint8_t dos;
        uint8_t width, height;
    };
    // The height is 7 only under DOS 10, with more than 43 rows, on a display that detection puts
    // in the EGA class. That test differs from MouseSetWindow's: an MCGA with 50 rows gets 7 here
    // but 8-pixel limits there, so the two rules cannot simply be merged.
    const Row rows[] = {
        {"VGA 80 x 25", a::VgaColour(), 10, 8, 8},
        {"VGA 40 x 25", Screen(a::VgaColour(), 40, 25), 10, 16, 8},
        {"VGA 80 x 50, DOS 5", Screen(a::VgaColour(), 80, 50), 5, 8, 8},
        {"VGA 80 x 50, DOS 10", Screen(a::VgaColour(), 80, 50), 10, 8, 7},
        {"VGA 80 x 43, DOS 10", Screen(a::VgaColour(), 80, 43), 10, 8, 8},
        {"VGA 80 x 44, DOS 10", Screen(a::VgaColour(), 80, 44), 10, 8, 7},
        {"VGA monochrome monitor 80 x 50, DOS 10", Screen(a::VgaMono(), 80, 50), 10, 8, 7},
        {"VGA in monochrome mode: segment B000h", Screen(a::VgaColourInMonoMode(), 80, 50), 10, 8,
         8},
        {"EGA colour 80 x 50, DOS 10", Screen(a::Ega(0, 0x09), 80, 50), 10, 8, 7},
        {"CGA: code 3 is below 4", Screen(a::Cga(), 80, 50), 10, 8, 8},
        {"MCGA: detection counts it EGA-class", Screen(a::Mcga(0x0C), 80, 50), 10, 8, 7},
        {"MDA", Screen(a::Monochrome(), 80, 50), 10, 8, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // No driver is installed, which shows that the cell size is stored whether or not there is
        // a mouse.
        sim::SimPc& p = Boot(z7test::Machine(r.adapter, MouseDriver::Absent, r.dos));
        p.machine().recording = true;
        toolkit::MouseScaleSetup();
        EXPECT_EQ(ToolkitState.MouseCellWidth, r.width);
        EXPECT_EQ(ToolkitState.MouseCellHeight, r.height);
        EXPECT_NE(ToolkitState.DisplayType, 0) << "display detection ran";
    }
}

TEST_F(SimTest, MouseScaleSetupDetectsTheDisplayOnlyOnce) {
    sim::SimPc& p = Boot(z7test::Machine(sim::adapters::Cga()));
    p.machine().recording = true;
    toolkit::MouseScaleSetup();
    // The first three calls are the detection; 10:0F is the setup's own question for the number of
    // columns.
    EXPECT_EQ(Calls(p.machine()), "10:1A 10:12 10:1A 10:0F");
    EXPECT_EQ(ToolkitState.DisplayType, 3);
    EXPECT_EQ(ToolkitState.VideoSegment, 0xB800);
    p.machine().calls.clear();
    toolkit::MouseScaleSetup();
    // With DisplayType set the detection is skipped, but the columns are asked for again, since
    // the text mode may have changed between calls.
    EXPECT_EQ(Calls(p.machine()), "10:0F");
}

TEST_F(SimTest, MouseScaleSetupUsesADetectionAlreadyMade) {
    sim::SimPc& p = Boot(z7test::Machine(sim::adapters::VgaColour()));
    // Detection runs before the record is on, so a second detection inside the setup would show up
    // as extra calls before 10:0F.
    EXPECT_EQ(toolkit::DetectDisplay(), 7);
    p.machine().recording = true;
    toolkit::MouseScaleSetup();
    EXPECT_EQ(Calls(p.machine()), "10:0F");
}

// These helpers are plain arithmetic and need no simulated PC. A width of 132 shows that 16 pixels
// is not reserved for 40 columns, and cell 0 wraps to 255 cells as it does in the window limits.
TEST(MouseCellRule, PixelsAndCells) {
    EXPECT_EQ(toolkit::MouseCellWidthFor(80), 8);
    EXPECT_EQ(toolkit::MouseCellWidthFor(40), 16);
    EXPECT_EQ(toolkit::MouseCellWidthFor(132), 16);
    EXPECT_EQ(toolkit::CellToPixel(75, 8), 592);
    EXPECT_EQ(toolkit::CellToPixel(1, 8), 0);
    EXPECT_EQ(toolkit::CellToPixel(0, 7), 255 * 7);
    struct Row {
        uint16_t pixel;
        uint8_t size;
        uint16_t cell;
    };
    // The way back is pixel / size + 1 with the remainder dropped. Pixels 592 to 599 all lie in
    // cell 75 and 600 starts cell 76; with 7-pixel rows, 139 / 7 is 19, giving row 20, and 140
    // starts row 21.
    const Row rows[] = {{592, 8, 75}, {599, 8, 75}, {600, 8, 76}, {160, 8, 21},
                        {167, 8, 21}, {0, 8, 1},    {139, 7, 20}, {140, 7, 21}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.pixel) + " / " + std::to_string(r.size));
        EXPECT_EQ(toolkit::PixelToCell(r.pixel, r.size), r.cell);
    }
}

} // namespace
