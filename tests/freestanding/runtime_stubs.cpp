// Just enough of a runtime to link the shared code as 16-bit freestanding
// code: the platform entry points and an entry symbol (the memory helpers
// the compiler may call are the DOS program's own). Nothing here runs; the
// link itself is the test.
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
FarAddress BreakHandlerAddress(BreakHandler) {
    return {};
}
void Terminate(uint8_t) {
    for (;;) {
    }
}
} // namespace platform

extern "C" {
[[noreturn]] void _start() {
    platform::Terminate(0);
}
}
