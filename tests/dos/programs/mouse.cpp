// MOUSE.COM: the mouse driver as the next program at the DOS prompt finds
// it. Writes MOUSE.TXT: "pointer shown" or "pointer hidden" (a pointer
// that shows is drawn into the cell under it, which hiding it then puts
// back), then the position after the pointer is put at each corner of the
// screen ("at X Y"), which a window that still confines it would change.
#include "platform/dos/dos_pc.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "result_file.h"

namespace {

using namespace platform;

constexpr uint16_t kSetPosition = 0x04; // CX x, DX y

char report[64];
uint16_t reportLength = 0;

void Append(const char* text) {
    while (*text)
        report[reportLength++] = *text++;
}

void AppendNumber(uint16_t n) {
    char digits[6];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n = static_cast<uint16_t>(n / 10);
    } while (n);
    while (count)
        report[reportLength++] = digits[--count];
}

Registers Mouse(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    Interrupt(kMouseDriver, r);
    return r;
}

// The cell under the pointer, character and attribute.
uint16_t CellUnderPointer() {
    Registers r = Mouse(mouse::kStatus);
    uint16_t video =
        PeekWord(kBiosDataSegment, kCrtController) == 0x3B4 ? kMonochromeSegment : kColourSegment;
    uint16_t page = PeekWord(kBiosDataSegment, 0x4E); // the active page's offset
    uint16_t cell = static_cast<uint16_t>(r.dx / 8 * 80 + r.cx / 8);
    return PeekWord(video, static_cast<uint16_t>(page + 2 * cell));
}

void PositionAt(uint16_t x, uint16_t y) {
    Mouse(kSetPosition, x, y);
    Registers r = Mouse(mouse::kStatus);
    Append("at ");
    AppendNumber(r.cx);
    Append(" ");
    AppendNumber(r.dx);
    Append("\r\n");
}

} // namespace

void platform::dospc::Program() {
    uint16_t before = CellUnderPointer();
    Mouse(mouse::kHide);
    bool shown = CellUnderPointer() != before;
    Mouse(mouse::kShow);
    Append(shown ? "pointer shown\r\n" : "pointer hidden\r\n");
    PositionAt(0, 0);
    PositionAt(639, 199);
    static char name[] = "MOUSE.TXT";
    z7dos::WriteResultFile(name, report, reportLength);
}
