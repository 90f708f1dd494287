// The display adapters the emulated PCs present, as their BIOS reports them.
#pragma once

#include "platform/emulated/machine.h"

namespace platform::emulated {

// Mode 3 on the colour CRT controller, or mode 7 on the monochrome one.
enum class TextMode : uint8_t { Colour, Monochrome };

// The monitor on a VGA: a colour one or an analog monochrome one.
enum class VgaMonitor : uint8_t { Colour, Monochrome };

// An adapter without a VGA or EGA BIOS: a CGA in the colour mode, an MDA
// (or Hercules card) in the monochrome one.
AdapterProfile PlainAdapter(TextMode mode);

// A VGA with `monitor`, in text mode `mode`.
AdapterProfile Vga(VgaMonitor monitor, TextMode mode);

} // namespace platform::emulated
