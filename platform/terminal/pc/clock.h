// The BIOS tick count: 1193182/65536 ticks a second (about 18.2), counted
// since local midnight and falling to 0 at midnight as on a PC, where it never
// reaches 1800B0h. The product takes it from the real clock: the local time
// of day is read once, at the first look; from then on a monotonic clock
// counts on, so that a step of the wall clock (daylight saving time ending,
// the clock set) moves no tick. A test may step a clock of its own instead:
// the environment's Z7_TEST_CLOCK names a file whose first four bytes are
// the tick count (in the host's byte order), which the test rewrites; double
// clicks and pauses then last the ticks it says, at once.
#pragma once

#include <cstdint>
#include <functional>

namespace platform::terminal {

constexpr int64_t kMicrosecondsPerDay = int64_t{86400} * 1000000;
// The BIOS count wraps to 0 on reaching this.
constexpr uint32_t kTicksPerDay = 0x1800B0;

constexpr uint32_t TicksAt(int64_t microsecondsSinceMidnight) {
    return static_cast<uint32_t>(microsecondsSinceMidnight * 1193182 / (int64_t{65536} * 1000000));
}

// The count at a time of day: the last tick before midnight lasts to midnight.
constexpr uint32_t TicksOfDay(int64_t microsecondsSinceMidnight) {
    uint32_t ticks = TicksAt(microsecondsSinceMidnight);
    return ticks < kTicksPerDay ? ticks : kTicksPerDay - 1;
}

// The time of day at which the count next changes after `ticks`.
constexpr int64_t NextTickAt(uint32_t ticks) {
    if (ticks + 1 >= kTicksPerDay)
        return kMicrosecondsPerDay;
    int64_t scaled = (int64_t{ticks} + 1) * 65536 * 1000000;
    return (scaled + 1193182 - 1) / 1193182;
}

// The time of day the count goes by: the local time at the first call, then
// on by the monotonic clock, within one day.
int64_t MicrosecondsSinceMidnight();

// Ticks now.
uint32_t TicksNow();

// How long until the count next changes.
int64_t MicrosecondsToNextTick();

// Where the terminal PC reads the tick count.
using TickSource = std::function<uint32_t()>;

// The clock a test names in `testClock` (the value of Z7_TEST_CLOCK; may be
// null), or the real clock when there is none or it cannot be read.
TickSource ClockFor(const char* testClock);

} // namespace platform::terminal
