#include "platform/terminal/pc/clock.h"

#include <ctime>

namespace platform::terminal {

uint32_t TicksNow() {
    // The local time of day changes its offset from the epoch only at a
    // second's start (a new day, a change of daylight saving time), so it is
    // looked up once a second: the program reads the clock in tight loops.
    static time_t second = -1;
    static int64_t secondsSinceMidnight = 0;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != second) {
        struct tm local {};
        localtime_r(&now.tv_sec, &local);
        secondsSinceMidnight = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        second = now.tv_sec;
    }
    return TicksAt(secondsSinceMidnight * 1000000 + now.tv_nsec / 1000);
}

} // namespace platform::terminal
