#include "tests/e2e/harness/stepped_clock.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace z7e2e {

SteppedClock::SteppedClock(uint32_t ticks) {
    std::string pattern = (std::filesystem::temp_directory_path() / "z7clock-XXXXXX").string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0)
        throw std::runtime_error("mkstemp failed");
    path_ = pattern;
    Set(ticks);
}

SteppedClock::~SteppedClock() {
    close(fd_);
    unlink(path_.c_str());
}

void SteppedClock::Set(uint32_t ticks) {
    // One write of the four bytes in place: the program's mapping of the
    // file sees the old count or the new one.
    if (pwrite(fd_, &ticks, sizeof ticks, 0) != static_cast<ssize_t>(sizeof ticks))
        throw std::runtime_error("the clock's file could not be written");
    ticks_ = ticks;
}

} // namespace z7e2e
