// The BIOS tick count from the real clock: 1193182/65536 ticks a second
// (about 18.2), counted from local midnight, so it falls to 0 at midnight
// as on a PC.
#pragma once

#include <cstdint>

namespace platform::terminal {

constexpr uint32_t TicksAt(int64_t microsecondsSinceMidnight) {
    return static_cast<uint32_t>(microsecondsSinceMidnight * 1193182 / (int64_t{65536} * 1000000));
}

// Ticks now, by the local time of day.
uint32_t TicksNow();

} // namespace platform::terminal
