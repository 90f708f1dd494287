// KEYS.COM: puts keys into the BIOS keyboard buffer (INT 16h AH=05h), one
// per word of four hex digits in its command tail (scan code, character:
// 011B is Esc), e.g. "KEYS 1C0D 011B".
#include "platform/dos/dos_pc.h"
#include "platform/pc.h"
#include "platform/services.h"

namespace {

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void platform::dospc::Program() {
    using namespace platform;
    Registers r;
    r.ax = Word(dos::kGetPsp, 0);
    Interrupt(kDos, r);
    uint16_t psp = r.bx;
    uint8_t length = PeekByte(psp, dos::kPspTail);
    uint16_t key = 0;
    int digits = 0;
    for (uint16_t i = 0; i <= length; ++i) {
        int d =
            i < length ? HexDigit(PeekByte(psp, static_cast<uint16_t>(dos::kPspTail + 1 + i))) : -1;
        if (d >= 0) {
            key = static_cast<uint16_t>(key << 4 | d);
            ++digits;
            continue;
        }
        if (digits) {
            Registers k;
            k.ax = Word(0x05, 0);
            k.cx = key;
            Interrupt(kKeyboardBios, k);
        }
        key = 0;
        digits = 0;
    }
}
