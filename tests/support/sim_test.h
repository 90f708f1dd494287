// A simulated PC per test, with every piece of the program's static state
// back at its start values.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/sim/sim_pc.h"

namespace z7test {

// Puts the toolkit's and the menu program's static state back to program start.
void ResetProgramState();

class SimTest : public ::testing::Test {
protected:
    // Creates the PC; a test may call it again with another machine.
    platform::sim::SimPc& Boot(const platform::sim::SimConfig& config = {}) {
        pc_.reset();
        ResetProgramState();
        pc_ = std::make_unique<platform::sim::SimPc>(config);
        return *pc_;
    }
    platform::sim::SimPc& pc() {
        if (!pc_)
            Boot();
        return *pc_;
    }
    void TearDown() override { pc_.reset(); }

private:
    std::unique_ptr<platform::sim::SimPc> pc_;
};

// A machine config for an adapter, DOS version and mouse driver.
inline platform::sim::SimConfig
Machine(const platform::emulated::AdapterProfile& adapter,
        platform::emulated::MouseDriver mouse = platform::emulated::MouseDriver::Present,
        uint8_t dosMajorVersion = 5) {
    platform::sim::SimConfig config;
    config.machine.adapter = adapter;
    config.machine.mouse = mouse;
    config.machine.dosMajorVersion = dosMajorVersion;
    return config;
}

} // namespace z7test
