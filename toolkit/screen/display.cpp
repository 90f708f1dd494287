#include "toolkit/screen/display.h"

#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/screen/bios_queries.h"
#include "toolkit/screen/toolkit_state.h"

namespace toolkit {

namespace {

using platform::Registers;

constexpr uint8_t kCombinationSupported = 0x1A;
constexpr uint8_t kSwitchBits = 0x06; // bits 1 and 2 of the EGA switch settings
constexpr uint16_t kHerculesReads = 32768;

// A Hercules card toggles bit 7 of the monochrome status port; an MDA never does.
bool HerculesBitToggles() {
    uint8_t first = platform::ReadPort(platform::kMonochromeStatusPort) & 0x80;
    for (uint16_t i = 0; i < kHerculesReads; ++i)
        if ((platform::ReadPort(platform::kMonochromeStatusPort) & 0x80) != first)
            return true;
    return false;
}

// The VGA and EGA tests; 0 when neither decides.
int16_t VgaOrEgaCode() {
    Registers r = ReadDisplayCombination();
    if (r.al() == kCombinationSupported) {
        bool mono = MonochromeControllerActive();
        if (r.bl() == 7)
            return mono ? 6 : 11;
        if (r.bl() == 8)
            return mono ? 6 : 7;
    }

    r = ReadEgaInformation();
    if (r.bl() == kEgaInfoRequest)
        return 0;
    bool colourMode = r.bh() == 0;
    if ((r.cl() & kSwitchBits) != kSwitchBits)
        return colourMode ? 5 : 4;
    return colourMode ? 10 : 0;
}

int16_t Detect() {
    ToolkitState.VideoSegment = platform::kColourSegment;
    if (MonochromeControllerActive()) {
        ToolkitState.VideoSegment = platform::kMonochromeSegment;
        if (HerculesBitToggles())
            return 2;
    }
    if (int16_t code = VgaOrEgaCode())
        return code;
    if (MonochromeControllerActive())
        return 1;
    // Asked afresh: the answer of the VGA test is not carried over.
    Registers r = ReadDisplayCombination();
    if (r.al() == 0) {
        ToolkitState.RetracePort = platform::kColourStatusPort;
        return 3;
    }
    ToolkitState.RetracePort = 0;
    return r.bl() == 0x0B ? 8 : 9;
}

} // namespace

int16_t DetectDisplay() {
    if (ToolkitState.DisplayType != 0)
        return ToolkitState.DisplayType;
    ToolkitState.DisplayType = Detect();
    return ToolkitState.DisplayType;
}

} // namespace toolkit
