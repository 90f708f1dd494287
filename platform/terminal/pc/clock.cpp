#include "platform/terminal/pc/clock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

TickSource ClockFor(const char* testClock) {
    if (testClock == nullptr || *testClock == '\0')
        return TicksNow;
    // Mapped, so that a read of the clock in the program's tight loops is a
    // read of memory, and a step of the test's is seen at the next one.
    int fd = open(testClock, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TicksNow;
    struct stat st {};
    void* mapped = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(uint32_t)))
        mapped = mmap(nullptr, sizeof(uint32_t), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return TicksNow;
    const volatile uint32_t* ticks = static_cast<const volatile uint32_t*>(mapped);
    return [ticks] { return *ticks; };
}

} // namespace platform::terminal
