// The BIOS tick count: 1193182/65536 ticks a second (about 18.2). The
// product takes it from the real clock, counted from local midnight, so it
// falls to 0 at midnight as on a PC. A test may step a clock of its own
// instead: the environment's Z7_TEST_CLOCK names a file whose first four
// bytes are the tick count (in the host's byte order), which the test
// rewrites; double clicks and pauses then last the ticks it says, at once.
#pragma once

#include <cstdint>
#include <functional>

namespace platform::terminal {

constexpr uint32_t TicksAt(int64_t microsecondsSinceMidnight) {
    return static_cast<uint32_t>(microsecondsSinceMidnight * 1193182 / (int64_t{65536} * 1000000));
}

// Ticks now, by the local time of day.
uint32_t TicksNow();

// Where the terminal PC reads the tick count.
using TickSource = std::function<uint32_t()>;

// The clock a test names in `testClock` (the value of Z7_TEST_CLOCK; may be
// null), or the real clock when there is none or it cannot be read.
TickSource ClockFor(const char* testClock);

} // namespace platform::terminal
