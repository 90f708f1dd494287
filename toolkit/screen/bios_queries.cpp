/*
 * Reads the display facts that callers use to tell adapters apart. The two BIOS queries return the
 * whole register set undecoded, so each caller must check for support before using the other
 * fields.
 */
#include "toolkit/screen/bios_queries.h"

#include "platform/services.h"

namespace toolkit {

using platform::Registers;

bool MonochromeControllerActive() {
    return platform::PeekByte(platform::kBiosDataSegment, platform::kCrtController) ==
           platform::kMonochromeController;
}

Registers ReadDisplayCombination() {
    Registers r;
    r.ax = platform::Word(platform::video::kDisplayCombination, 0x00);
    platform::Interrupt(platform::kVideoBios, r);
    return r;
}

Registers ReadEgaInformation() {
    Registers r;
    r.ax = platform::Word(platform::video::kEgaInfo, 0x00);
    r.bx = kEgaInfoRequest;
    platform::Interrupt(platform::kVideoBios, r);
    return r;
}

} // namespace toolkit
