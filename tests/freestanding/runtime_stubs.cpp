// Just enough of a runtime to link the shared code as 16-bit freestanding
// code: the platform entry points, the memory helpers the compiler may call,
// and an entry symbol. Nothing here runs; the link itself is the test.
#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace platform {
uint8_t PeekByte(uint16_t, uint16_t) {
    return 0;
}
uint16_t PeekWord(uint16_t, uint16_t) {
    return 0;
}
void PokeByte(uint16_t, uint16_t, uint8_t) {}
void PokeWord(uint16_t, uint16_t, uint16_t) {}
uint8_t ReadPort(uint16_t) {
    return 0;
}
void DisableInterrupts() {}
void EnableInterrupts() {}
void Interrupt(uint8_t, Registers&) {}
FarAddress CriticalHandlerAddress(CriticalHandler) {
    return {};
}
void Terminate(uint8_t) {
    for (;;) {
    }
}
} // namespace platform

extern "C" {
void* memcpy(void* to, const void* from, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    auto* s = static_cast<const unsigned char*>(from);
    while (n--)
        *d++ = *s++;
    return to;
}
void* memmove(void* to, const void* from, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    auto* s = static_cast<const unsigned char*>(from);
    if (d < s) {
        while (n--)
            *d++ = *s++;
    } else {
        while (n--)
            d[n] = s[n];
    }
    return to;
}
void* memset(void* to, int value, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    while (n--)
        *d++ = static_cast<unsigned char>(value);
    return to;
}
int memcmp(const void* a, const void* b, size_t n) {
    auto* x = static_cast<const unsigned char*>(a);
    auto* y = static_cast<const unsigned char*>(b);
    for (; n; --n, ++x, ++y)
        if (*x != *y)
            return *x - *y;
    return 0;
}
size_t strlen(const char* s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}
[[noreturn]] void _start() {
    platform::Terminate(0);
}
}
