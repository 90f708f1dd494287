// A clock for the program that the test steps: the file that Z7_TEST_CLOCK
// names holds the BIOS tick count, and the program reads its ticks from
// there, so a double click or a pause lasts exactly the ticks the test
// says, and a wait past one is a step rather than a sleep.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace z7e2e {

class SteppedClock {
public:
    explicit SteppedClock(uint32_t ticks = 1000);
    ~SteppedClock();
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    // The variable for the program's environment (LaunchOptions::environment).
    std::pair<std::string, std::string> Variable() const { return {"Z7_TEST_CLOCK", path_}; }
    void Step(uint32_t ticks) { Set(ticks_ + ticks); }
    uint32_t Ticks() const { return ticks_; }

private:
    void Set(uint32_t ticks);

    std::string path_;
    int fd_ = -1;
    uint32_t ticks_ = 0;
};

} // namespace z7e2e
