// The real-mode DOS PC: what its start-up, its assembly entries and the
// programs built on it share.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace platform::dospc {

// Registers as the assembly interrupt routine loads and stores them.
struct RegisterBlock {
    uint16_t ax, bx, cx, dx, si, di, ds, es, flags;
};

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;

// The longest command tail DOS keeps in a program segment prefix: the
// count byte, up to 126 characters and the carriage return fill PSP:80h-FFh.
constexpr uint8_t kLongestTail = 126;

// The DOS error EXEC reports when the command tail does not fit.
constexpr uint16_t kTailTooLong = 0x000D; // invalid data

// The segment that holds the program's code, data and stack.
uint16_t ProgramSegment();

// The near address of an object of ours, as DS:DX or ES:BX takes it.
inline uint16_t Offset(const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// The program itself; each DOS binary defines it. It returns to end with
// exit status 0.
void Program();

} // namespace platform::dospc

extern "C" {
void z7_interrupt(uint32_t number, platform::dospc::RegisterBlock* block);
[[noreturn]] void z7_dos_start();
[[noreturn]] void z7_break(uint32_t slot);
}
