// Cell looks and rows of them compared fast, for the renderer's diff and
// its optimisers.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/terminal/render/renderer.h"

namespace platform::terminal {

// Looks compared as their bytes: cheaper than member by member.
inline bool Differ(const CellLook& a, const CellLook& b) {
    return std::memcmp(&a, &b, sizeof(CellLook)) != 0;
}

// A look as a number, equal for equal looks.
inline uint64_t Key(const CellLook& look) {
    static_assert(sizeof(CellLook) == 7);
    // Loaded in parts of 4, 2 and 1 bytes: copying 7 bytes into a number
    // would store them one at a time and stall the load that follows.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&look);
    uint32_t low;
    uint16_t middle;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&middle, bytes + 4, 2);
    return low | static_cast<uint64_t>(middle) << 32 | static_cast<uint64_t>(bytes[6]) << 48;
}

inline bool RowsEqual(const CellLook* a, const CellLook* b) {
    return std::memcmp(a, b, kColumns * sizeof(CellLook)) == 0;
}

// Whether any cell of a row's flags is set.
inline bool AnySent(const bool* send) {
    return std::memchr(send, true, kColumns) != nullptr;
}

} // namespace platform::terminal
