// A text as the system passes it around: a 16-bit length and the address of
// its characters (code page 437 bytes). The characters live in storage that
// the owner of the text keeps; a text never owns them.
#pragma once

#include <cstdint>
#include <string_view>

namespace toolkit {

struct Text {
    uint16_t length = 0;
    const uint8_t* chars = nullptr;

    constexpr uint8_t operator[](uint16_t i) const { return chars[i]; }
};

inline Text TextOf(std::string_view s) {
    return Text{static_cast<uint16_t>(s.size()), reinterpret_cast<const uint8_t*>(s.data())};
}

} // namespace toolkit
