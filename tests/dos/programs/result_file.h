// The DOS test programs' answer to the test: a file in the program's folder.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/services.h"

namespace z7dos {

// Writes `length` bytes as a new file `name` (INT 21h AH=3Ch, 40h, 3Eh).
inline void WriteResultFile(char* name, void* bytes, uint16_t length) {
    using namespace platform;
    constexpr uint8_t kCreate = 0x3C;
    constexpr uint8_t kWrite = 0x40;
    Registers r;
    r.ax = Word(kCreate, 0);
    r.buffer = name;
    Interrupt(kDos, r);
    uint16_t handle = r.ax;
    r = Registers{};
    r.ax = Word(kWrite, 0);
    r.bx = handle;
    r.cx = length;
    r.buffer = bytes;
    Interrupt(kDos, r);
    r = Registers{};
    r.ax = Word(dos::kClose, 0);
    r.bx = handle;
    Interrupt(kDos, r);
}

} // namespace z7dos
