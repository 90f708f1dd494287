// What the toolkit asks of the video BIOS and its data area to tell the
// display apart.
#pragma once

#include "platform/pc.h"

namespace toolkit {

// The request of INT 10h AH=12h; BL still holds it after the call when the
// BIOS is not of the EGA class.
constexpr uint8_t kEgaInfoRequest = 0x10;

// Whether the BIOS data area names the monochrome CRT controller.
bool MonochromeControllerActive();

// INT 10h AX=1A00h: AL 1Ah when supported, BL the active display's code.
platform::Registers ReadDisplayCombination();

// INT 10h AH=12h BL=10h: BH 0 colour or 1 monochrome mode, CL the switches.
platform::Registers ReadEgaInformation();

} // namespace toolkit
