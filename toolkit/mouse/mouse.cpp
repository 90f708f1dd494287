/*
 * Drives the mouse through its interrupt and converts text cells to mouse pixels. MouseReset comes
 * first, because the show, hide, speed and window calls do nothing until it has set MousePresent.
 * MouseSetWindow asks the BIOS for the cell size on each call, while MouseScaleSetup stores the
 * size in ToolkitState and relies on display detection.
 */
#include "toolkit/mouse/mouse.h"

#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/screen/bios_queries.h"
#include "toolkit/screen/display.h"
#include "toolkit/screen/toolkit_state.h"

namespace toolkit {

namespace {

using platform::Registers;

// A 43-row screen holds 42 here and is not tall; a 50-row screen holds 49 and is.
constexpr uint8_t kTallScreenRowsByte = 42; // rows - 1 above this: 44 rows or more
constexpr uint8_t kShortCellDosVersion = 10;

Registers CallDriver(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    platform::Interrupt(platform::kMouseDriver, r);
    return r;
}

uint8_t CurrentCellWidth() {
    Registers r;
    r.ax = platform::Word(platform::video::kGetMode, 0);
    platform::Interrupt(platform::kVideoBios, r);
    return MouseCellWidthFor(r.ah());
}

bool TallScreen() {
    return platform::PeekByte(platform::kBiosDataSegment, platform::kRowsMinusOne) >
           kTallScreenRowsByte;
}

bool DosHasShortCells() {
    Registers r;
    r.ax = platform::Word(platform::dos::kGetVersion, 0);
    platform::Interrupt(platform::kDos, r);
    return r.al() >= kShortCellDosVersion;
}

bool EgaClassBios() {
    return ReadEgaInformation().bl() != kEgaInfoRequest;
}

} // namespace

void MouseReset(int16_t& found) {
    uint16_t reply = 0;
    // A zero segment in the vector means no driver is loaded, and calling through it would jump
    // into low memory. The reply then stays 0.
    if (platform::PeekWord(platform::kVectorSegment, platform::kMouseVectorSegmentWord) != 0)
        reply = CallDriver(platform::mouse::kReset).ax;
    found = static_cast<int16_t>(reply);
    ToolkitState.MousePresent = platform::Low(reply);
}

void MouseShow() {
    if (ToolkitState.MousePresent)
        CallDriver(platform::mouse::kShow);
}

void MouseHide() {
    if (ToolkitState.MousePresent)
        CallDriver(platform::mouse::kHide);
}

void MouseSetSpeed(int16_t& mickeysPer8Pixels) {
    if (!ToolkitState.MousePresent)
        return;
    uint16_t ratio = static_cast<uint16_t>(mickeysPer8Pixels);
    CallDriver(platform::mouse::kSpeed, ratio, ratio);
}

void MouseSetWindow(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right) {
    if (!ToolkitState.MousePresent)
        return;
    uint8_t width = CurrentCellWidth();
    // In 80 columns, cells 1 to 80 give limits 0 to 632, the first pixel of the last cell.
    CallDriver(platform::mouse::kXLimits, CellToPixel(left, width), CellToPixel(right, width));

    // The BIOS is asked directly whether this is a colour EGA-class screen.
    uint8_t height = 8;
    if (!MonochromeControllerActive() && EgaClassBios() && TallScreen() && DosHasShortCells())
        height = 7;
    CallDriver(platform::mouse::kYLimits, CellToPixel(top, height), CellToPixel(bottom, height));
}

void MouseScaleSetup() {
    // Detection has to run first, since the height test below reads the VideoSegment and
    // DisplayType it fills in.
    if (ToolkitState.DisplayType == 0)
        DetectDisplay();
    ToolkitState.MouseCellWidth = CurrentCellWidth();

    // Display detection has already told whether this is a colour EGA-class screen.
    uint8_t height = 8;
    if (ToolkitState.VideoSegment != platform::kMonochromeSegment &&
        static_cast<uint16_t>(ToolkitState.DisplayType) >= 4 && TallScreen() && DosHasShortCells())
        height = 7;
    ToolkitState.MouseCellHeight = height;
}

} // namespace toolkit
