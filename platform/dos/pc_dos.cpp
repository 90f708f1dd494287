// The platform functions of the real-mode DOS PC.
#include <cstddef>

#include "platform/dos/dos_pc.h"
#include "platform/services.h"

extern "C" {
// Entries in interrupt.S.
extern char z7_critical_entries[];
extern char z7_fail_entry[];
extern char z7_break_entry[];
// The handlers that the critical-error entries call, one per entry.
platform::CriticalHandler z7_critical_handlers[4];
}

namespace platform {

namespace dospc {
namespace {

constexpr size_t kCriticalEntries = sizeof(z7_critical_handlers) / sizeof(z7_critical_handlers[0]);
constexpr uint16_t kCriticalEntrySize = 8;
constexpr uint8_t kBreakVector = 0x23;

FarAddress savedCritical;
FarAddress savedBreak;

// EXEC's parameter block (INT 21h AX=4B00h, ES:BX).
struct ExecBlock {
    uint16_t environment; // 0: a copy of ours
    uint16_t tailOffset, tailSegment;
    uint16_t firstFcbOffset, firstFcbSegment;
    uint16_t secondFcbOffset, secondFcbSegment;
};
static_assert(sizeof(ExecBlock) == 14);

// An unopened file control block for both of the child's: drive 0, blank
// name, the rest 0 (a whole block, however much of it DOS copies).
uint8_t blankFcb[37] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

void Call(uint8_t number, RegisterBlock& block) {
    z7_interrupt(number, &block);
}

FarAddress GetVector(uint8_t number) {
    RegisterBlock b{};
    b.ax = Word(dos::kGetVector, number);
    b.ds = b.es = ProgramSegment();
    Call(kDos, b);
    return FarAddress{b.bx, b.es};
}

void SetVector(uint8_t number, FarAddress address) {
    RegisterBlock b{};
    b.ax = Word(dos::kSetVector, number);
    b.dx = address.offset;
    b.ds = address.segment;
    b.es = ProgramSegment();
    Call(kDos, b);
}

// INT 21h AX=4B00h with the parameter block built from the command tail
// in `extra`. A tail longer than a program segment prefix holds is refused
// rather than cut short.
void Exec(const Registers& r, RegisterBlock& b) {
    const auto* tail = static_cast<const uint8_t*>(r.extra);
    if (tail[0] > kLongestTail) {
        b.ax = kTailTooLong;
        b.flags = kCarryFlag;
        return;
    }
    uint16_t ours = ProgramSegment();
    ExecBlock parameters{0, Offset(tail), ours, Offset(blankFcb), ours, Offset(blankFcb), ours};
    b.bx = Offset(&parameters);
    b.es = ours;
    Call(kDos, b);
}

} // namespace

uint16_t ProgramSegment() {
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

} // namespace dospc

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("mov %w0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
                 : "memory");
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("mov %w0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
                 : "memory");
}

uint8_t ReadPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
    return value;
}

void DisableInterrupts() {
    asm volatile("cli" ::: "memory");
}

void EnableInterrupts() {
    asm volatile("sti" ::: "memory");
}

// Buffers of ours go in as DS:DX and ES:BX; a segment register left at 0
// is taken as ours too.
void Interrupt(uint8_t number, Registers& r) {
    using dospc::RegisterBlock;
    uint16_t ours = dospc::ProgramSegment();
    RegisterBlock b{r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.ds ? r.ds : ours, r.es ? r.es : ours, 0};
    if (r.buffer) {
        b.ds = ours;
        b.dx = dospc::Offset(r.buffer);
    }
    if (r.extra) {
        b.es = ours;
        b.bx = dospc::Offset(r.extra);
    }
    if (number == kDos && r.ah() == dos::kExec && r.extra)
        dospc::Exec(r, b);
    else
        dospc::Call(number, b);
    r.ax = b.ax;
    r.bx = b.bx;
    r.cx = b.cx;
    r.dx = b.dx;
    r.si = b.si;
    r.di = b.di;
    r.ds = b.ds;
    r.es = b.es;
    r.carry = (b.flags & dospc::kCarryFlag) != 0;
    r.zero = (b.flags & dospc::kZeroFlag) != 0;
}

FarAddress CriticalHandlerAddress(CriticalHandler handler) {
    size_t slot = 0;
    while (slot < dospc::kCriticalEntries && z7_critical_handlers[slot] &&
           z7_critical_handlers[slot] != handler)
        ++slot;
    if (slot == dospc::kCriticalEntries)
        slot = dospc::kCriticalEntries - 1; // more handlers than entries: the last one is reused
    z7_critical_handlers[slot] = handler;
    return FarAddress{static_cast<uint16_t>(dospc::Offset(z7_critical_entries) +
                                            slot * dospc::kCriticalEntrySize),
                      dospc::ProgramSegment()};
}

void Terminate(uint8_t status) {
    dospc::SetVector(kCriticalErrorVector, dospc::savedCritical);
    dospc::SetVector(dospc::kBreakVector, dospc::savedBreak);
    dospc::RegisterBlock b{};
    b.ax = Word(dos::kTerminate, status);
    b.ds = b.es = dospc::ProgramSegment();
    dospc::Call(kDos, b);
    __builtin_unreachable();
}

} // namespace platform

using namespace platform;

extern "C" void z7_dos_start() {
    uint16_t ours = dospc::ProgramSegment();
    dospc::savedCritical = dospc::GetVector(kCriticalErrorVector);
    dospc::savedBreak = dospc::GetVector(dospc::kBreakVector);
    dospc::SetVector(kCriticalErrorVector, FarAddress{dospc::Offset(z7_fail_entry), ours});
    dospc::SetVector(dospc::kBreakVector, FarAddress{dospc::Offset(z7_break_entry), ours});
    dospc::Program();
    Terminate(0);
}

// Ctrl-Break or Ctrl-C: end as Esc on the menu does, the pointer hidden and
// the text area (rows 1 to 24) cleared light grey on black with the cursor
// at its top left. The platform cannot call the menu program, so it does
// this itself through the mouse driver and the video BIOS.
extern "C" void z7_break() {
    uint8_t page = PeekByte(kBiosDataSegment, kActivePage);
    dospc::RegisterBlock b{};
    b.ds = b.es = dospc::ProgramSegment();
    // The pointer goes, as on the way out through Esc.
    if (PeekWord(kVectorSegment, kMouseVectorSegmentWord) != 0) {
        b.ax = mouse::kHide;
        dospc::Call(kMouseDriver, b);
    }
    b.ax = Word(video::kScrollUp, 0);
    b.bx = Word(0x07, 0);
    b.cx = 0;
    b.dx = Word(23, 79);
    dospc::Call(kVideoBios, b);
    b.ax = Word(video::kSetCursor, 0);
    b.bx = Word(page, 0);
    b.dx = 0;
    dospc::Call(kVideoBios, b);
    Terminate(0);
}
