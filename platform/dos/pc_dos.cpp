// The platform functions of the real-mode DOS PC.
#include <cstddef>

#include "platform/dos/dos_pc.h"
#include "platform/services.h"

extern "C" {
// Entries in interrupt.S.
extern char z7_critical_entries[];
extern char z7_fail_entry[];
extern char z7_break_entries[];
extern char z7_break_default[];
// The handlers that the critical-error and the break entries call, one per
// entry.
platform::CriticalHandler z7_critical_handlers[4];
platform::BreakHandler z7_break_handlers[2];
}

namespace platform {

namespace dospc {
namespace {

constexpr size_t kBreakEntries = sizeof(z7_break_handlers) / sizeof(z7_break_handlers[0]);

// The entry (8 bytes each, from `entries`) whose slot holds `handler`: the
// slot it already has, or the first free one; with more handlers than
// entries the last one is reused.
template <typename Handler, size_t kSlots>
FarAddress EntryFor(Handler (&slots)[kSlots], Handler handler, const char* entries) {
    constexpr uint16_t kEntrySize = 8;
    size_t slot = 0;
    while (slot < kSlots - 1 && slots[slot] && slots[slot] != handler)
        ++slot;
    slots[slot] = handler;
    return FarAddress{static_cast<uint16_t>(Offset(entries) + slot * kEntrySize), ProgramSegment()};
}

FarAddress savedCritical;
FarAddress savedBreak;

// The mouse driver's state as the program found it (INT 33h AX=16h), put
// back at the end; a driver that cannot save its state in this room, or at
// all, is reset at the end instead.
constexpr uint16_t kMouseStateRoom = 512;
uint8_t mouseState[kMouseStateRoom];
bool mouseStateSaved = false;

// INT 33h AX=15h, 16h, 17h: the size of the driver's state, save it, load it.
constexpr uint16_t kMouseStateSize = 0x15;
constexpr uint16_t kMouseSaveState = 0x16;
constexpr uint16_t kMouseLoadState = 0x17;
// INT 33h AX=0Ah: the text pointer, BX 0 for a software pointer, CX the
// mask ANDed with the cell (attribute in the high byte), DX the mask then
// XORed into it.
constexpr uint16_t kMouseTextPointer = 0x0A;
// The pointer's look: the cell's character in black on light grey, whatever
// the cell's own attribute. The drivers' usual look inverts the attribute,
// which leaves a blank cell in 00h (the menu panel of the monochrome scheme)
// blank on a monochrome adapter; reverse video shows on every adapter.
constexpr uint16_t kPointerScreenMask = 0x00FF;
constexpr uint16_t kPointerCursorMask = 0x7000;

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

bool MouseDriverInstalled() {
    return PeekWord(kVectorSegment, kMouseVectorSegmentWord) != 0;
}

RegisterBlock MouseCall(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    RegisterBlock b{function, bx, cx, dx, 0, 0, ProgramSegment(), ProgramSegment(), 0};
    Call(kMouseDriver, b);
    return b;
}

void SaveMouseState() {
    if (!MouseDriverInstalled())
        return;
    uint16_t size = MouseCall(kMouseStateSize).bx;
    if (size == 0 || size > kMouseStateRoom)
        return;
    MouseCall(kMouseSaveState, 0, 0, Offset(mouseState));
    mouseStateSaved = true;
}

// The pointer is hidden first, so that the driver puts back the cell under
// it before its state is loaded.
void RestoreMouseState() {
    if (!MouseDriverInstalled())
        return;
    if (!mouseStateSaved) {
        MouseCall(mouse::kReset);
        return;
    }
    MouseCall(mouse::kHide);
    MouseCall(kMouseLoadState, 0, 0, Offset(mouseState));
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
    // A reset gives the pointer the driver's usual look; ours takes its place.
    if (number == kMouseDriver && r.ax == mouse::kReset && b.ax != 0)
        dospc::MouseCall(dospc::kMouseTextPointer, 0, dospc::kPointerScreenMask,
                         dospc::kPointerCursorMask);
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
    return dospc::EntryFor(z7_critical_handlers, handler, z7_critical_entries);
}

FarAddress BreakHandlerAddress(BreakHandler handler) {
    return dospc::EntryFor(z7_break_handlers, handler, z7_break_entries);
}

void Terminate(uint8_t status) {
    dospc::RestoreMouseState();
    dospc::SetVector(kCriticalErrorVector, dospc::savedCritical);
    dospc::SetVector(kBreakVector, dospc::savedBreak);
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
    dospc::savedBreak = dospc::GetVector(kBreakVector);
    dospc::SaveMouseState();
    dospc::SetVector(kCriticalErrorVector, FarAddress{dospc::Offset(z7_fail_entry), ours});
    dospc::SetVector(kBreakVector, FarAddress{dospc::Offset(z7_break_default), ours});
    dospc::Program();
    Terminate(0);
}

// A break (DOS calls INT 23h inside one of its calls), on a fresh stack of
// ours: the handler of the entry's slot, which ends the program; should it
// return, or before the program has set one, the program ends with status 0
// through Terminate, which leaves the mouse driver and the vectors as found.
extern "C" void z7_break(uint32_t slot) {
    if (slot < dospc::kBreakEntries && z7_break_handlers[slot])
        z7_break_handlers[slot]();
    Terminate(0);
}
