#include "platform/terminal/pc/clock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace platform::terminal {

namespace {

int64_t Microseconds(const struct timespec& t) {
    return int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}

// The boot-time clock is monotonic and, unlike CLOCK_MONOTONIC, goes on while
// the machine sleeps, so the count keeps to midnight across a suspend.
int64_t MonotonicNow() {
    struct timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return Microseconds(now);
}

struct Origin {
    int64_t monotonic = 0;     // when the local time was read
    int64_t sinceMidnight = 0; // the local time of day then
};

Origin ReadOrigin() {
    Origin origin;
    struct timespec wall {};
    clock_gettime(CLOCK_REALTIME, &wall);
    origin.monotonic = MonotonicNow();
    struct tm local {};
    localtime_r(&wall.tv_sec, &local);
    origin.sinceMidnight =
        int64_t{local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec} * 1000000 +
        wall.tv_nsec / 1000;
    return origin;
}

} // namespace

int64_t MicrosecondsSinceMidnight() {
    static const Origin origin = ReadOrigin();
    return (origin.sinceMidnight + MonotonicNow() - origin.monotonic) % kMicrosecondsPerDay;
}

uint32_t TicksNow() {
    return TicksOfDay(MicrosecondsSinceMidnight());
}

int64_t MicrosecondsToNextTick() {
    int64_t now = MicrosecondsSinceMidnight();
    int64_t next = NextTickAt(TicksOfDay(now));
    return next > now ? next - now : 1;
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
