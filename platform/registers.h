// Processor registers as a software interrupt takes and gives them back.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint8_t Low(uint16_t word) {
    return static_cast<uint8_t>(word & 0xFF);
}
constexpr uint8_t High(uint16_t word) {
    return static_cast<uint8_t>(word >> 8);
}
constexpr uint16_t Word(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>((high << 8) | low);
}

// A far address as the interrupt vector table holds it: offset, then segment.
struct FarAddress {
    uint16_t offset = 0;
    uint16_t segment = 0;

    constexpr bool operator==(const FarAddress&) const = default;
};

struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t si = 0;
    uint16_t di = 0;
    uint16_t ds = 0;
    uint16_t es = 0;
    bool carry = false;
    bool zero = false;

    // DOS calls that take a buffer in our own data name it here instead of by
    // segment and offset: `buffer` is what DS:DX addresses, `extra` what ES:BX
    // addresses. A real-mode PC turns them into DS:DX and ES:BX itself.
    void* buffer = nullptr;
    void* extra = nullptr;

    constexpr uint8_t al() const { return Low(ax); }
    constexpr uint8_t ah() const { return High(ax); }
    constexpr uint8_t bl() const { return Low(bx); }
    constexpr uint8_t bh() const { return High(bx); }
    constexpr uint8_t cl() const { return Low(cx); }
    constexpr uint8_t ch() const { return High(cx); }
    constexpr uint8_t dl() const { return Low(dx); }
    constexpr uint8_t dh() const { return High(dx); }

    constexpr void setAl(uint8_t v) { ax = Word(ah(), v); }
    constexpr void setAh(uint8_t v) { ax = Word(v, al()); }
    constexpr void setBl(uint8_t v) { bx = Word(bh(), v); }
    constexpr void setBh(uint8_t v) { bx = Word(v, bl()); }
    constexpr void setCl(uint8_t v) { cx = Word(ch(), v); }
    constexpr void setCh(uint8_t v) { cx = Word(v, cl()); }
    constexpr void setDl(uint8_t v) { dx = Word(dh(), v); }
    constexpr void setDh(uint8_t v) { dx = Word(v, dl()); }
};

} // namespace platform
