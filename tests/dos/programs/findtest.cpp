// FINDTEST.COM: the file existence test on a real DOS (DOSBox). For each
// line of PATTERNS.TXT it writes one character to FOUND.TXT: "1" when
// FileExists finds a file by that name, "0" when it does not.
#include "platform/dos/dos_pc.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "result_file.h"
#include "toolkit/dos/file_exists.h"

namespace {

using namespace platform;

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
    static char name[] = "FOUND.TXT";
    z7dos::WriteResultFile(name, found, count);
}
