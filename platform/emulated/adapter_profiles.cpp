#include "platform/emulated/adapter_profiles.h"

#include <array>

#include "platform/services.h"

namespace platform::emulated {

namespace {

// What a VGA's BIOS reports of its monitor: the display combination code
// (INT 10h AX=1A00h) and the EGA switch settings (INT 10h AH=12h BL=10h).
struct MonitorReport {
    uint8_t combinationCode;
    uint8_t switches;
};
constexpr std::array<MonitorReport, 2> kVgaMonitors = {{
    {8, 0x09}, // colour
    {7, 0x0B}, // analog monochrome
}};

} // namespace

AdapterProfile PlainAdapter(TextMode mode) {
    AdapterProfile a;
    if (mode == TextMode::Monochrome) {
        a.controllerByte = kMonochromeController;
        a.videoMode = 7;
    }
    return a;
}

AdapterProfile Vga(VgaMonitor monitor, TextMode mode) {
    AdapterProfile a = PlainAdapter(mode);
    const MonitorReport& report = kVgaMonitors[static_cast<size_t>(monitor)];
    a.combinationCode = report.combinationCode;
    a.ega =
        EgaInformation{static_cast<uint8_t>(mode == TextMode::Monochrome ? 1 : 0), report.switches};
    return a;
}

} // namespace platform::emulated
