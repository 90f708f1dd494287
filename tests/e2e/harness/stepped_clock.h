// A clock for the program that the test steps: the file that Z7_TEST_CLOCK
// names holds the BIOS tick count, and the program reads its ticks from
// there, so a double click or a pause lasts exactly the ticks the test
// says, and a wait past one is a step rather than a sleep.
#pragma once

#include <cstdint>
#include <string>

#include "tests/e2e/harness/pty_terminal.h"

namespace z7e2e {

class SteppedClock {
public:
    explicit SteppedClock(uint32_t ticks = 1000);
    ~SteppedClock();
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    // `options` with the program's clock this one.
    LaunchOptions Options(LaunchOptions options = {}) const {
        options.environment.emplace_back("Z7_TEST_CLOCK", path_);
        return options;
    }
    void Step(uint32_t ticks) { Set(ticks_ + ticks); }
    uint32_t Ticks() const { return ticks_; }

private:
    void Set(uint32_t ticks);

    std::string path_;
    int fd_ = -1;
    uint32_t ticks_ = 0;
};

} // namespace z7e2e
