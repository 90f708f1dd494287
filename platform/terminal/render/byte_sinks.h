// Where the renderer's drawing code writes. A frame is priced before it is
// written: the same drawing code runs into a byte counter when candidates
// are compared and into the frame's string when they are sent, so a price
// is always the length of what would be sent.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/render/decimal.h"

namespace platform::terminal {

struct ByteCount {
    int size = 0;
    void Put(char) { ++size; }
    void Put(std::string_view s) { size += static_cast<int>(s.size()); }
    void Number(int n) { size += Digits(n); }
};

struct ByteString {
    std::string& s;
    void Put(char c) { s.push_back(c); }
    void Put(std::string_view v) { s.append(v); }
    void Number(int n) {
        char digits[3];
        s.append(digits, static_cast<size_t>(WriteDecimal(digits, n)));
    }
};

} // namespace platform::terminal
