// FINDTEST.COM: the file existence test on a real DOS (DOSBox). For each
// line of PATTERNS.TXT it writes one character to FOUND.TXT: "1" when
// FileExists finds a file by that name, "0" when it does not.
#include "platform/dos/dos_pc.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/dos/file_exists.h"

namespace {

using namespace platform;

constexpr uint8_t kCreate = 0x3C;
constexpr uint8_t kWrite = 0x40;

uint8_t patterns[2048];
uint8_t found[256];

Registers Dos(uint8_t function) {
    Registers r;
    r.ax = Word(function, 0);
    return r;
}

uint16_t ReadPatterns() {
    static char name[] = "PATTERNS.TXT";
    Registers r = Dos(dos::kOpen);
    r.buffer = name;
    Interrupt(kDos, r);
    if (r.carry)
        return 0;
    uint16_t handle = r.ax;
    r = Dos(dos::kRead);
    r.bx = handle;
    r.cx = sizeof patterns;
    r.buffer = patterns;
    Interrupt(kDos, r);
    uint16_t length = r.carry ? 0 : r.ax;
    r = Dos(dos::kClose);
    r.bx = handle;
    Interrupt(kDos, r);
    return length;
}

void WriteFound(uint16_t length) {
    static char name[] = "FOUND.TXT";
    Registers r = Dos(kCreate);
    r.buffer = name;
    Interrupt(kDos, r);
    uint16_t handle = r.ax;
    r = Dos(kWrite);
    r.bx = handle;
    r.cx = length;
    r.buffer = found;
    Interrupt(kDos, r);
    r = Dos(dos::kClose);
    r.bx = handle;
    Interrupt(kDos, r);
}

} // namespace

void platform::dospc::Program() {
    uint16_t length = ReadPatterns();
    uint16_t count = 0;
    uint16_t start = 0;
    for (uint16_t i = 0; i < length && count < sizeof found; ++i) {
        if (patterns[i] != '\r')
            continue;
        toolkit::Text name{static_cast<uint16_t>(i - start), patterns + start};
        found[count++] = toolkit::FileExists(name) ? '1' : '0';
        if (i + 1 < length && patterns[i + 1] == '\n')
            ++i;
        start = static_cast<uint16_t>(i + 1);
    }
    WriteFound(count);
}
