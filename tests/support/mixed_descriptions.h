// Descriptions of two lengths for the tests of a window scrolling over
// them: every third is 70 characters, the others 65, each one different all
// along, so that a character left behind by another entry shows.
#pragma once

#include <string>

namespace z7test {

inline std::string MixedDescription(int k) {
    std::string d = "Entry " + std::to_string(k) + " ";
    size_t width = k % 3 == 0 ? 70 : 65;
    while (d.size() < width)
        d += static_cast<char>('a' + (d.size() + static_cast<size_t>(k)) % 26);
    return d;
}

} // namespace z7test
