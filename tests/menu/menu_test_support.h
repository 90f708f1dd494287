// Helpers of the menu program's tests on the simulated PC.
#pragma once

#include <string>

#include "tests/support/sim_test.h"

namespace z7test {

using MenuTest = SimTest;

// A row of the screen without the blanks (and empty cells) at its end.
inline std::string Trimmed(const std::string& row) {
    size_t end = row.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? "" : row.substr(0, end + 1);
}

} // namespace z7test
