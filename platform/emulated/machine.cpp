/*
 * Builds the memory image a program finds at its start, then serves its peeks, pokes and interrupt
 * calls from that one array. Peeks and stores first blank video pages still pending, so that late
 * blanking cannot wipe newer data. Interrupt vectors are plain bytes in the same memory; a
 * handler's address there leads back to its function through a table. The free functions at the
 * end act on the machine constructed last, so one must exist before they are called.
 */
#include "platform/emulated/machine.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "platform/services.h"

namespace platform::emulated {

namespace {
// Each machine saves the previous value and its destructor puts it back, so nested machines must
// be destroyed in reverse order of construction.
Machine* current = nullptr;

// The sum is not wrapped at one megabyte: FFFF:FFFF gives 10FFEFh, still inside kMemorySize, so no
// segment and offset can index outside the array.
constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) << 4) + offset;
}
} // namespace

Machine::Machine(Host& host, MachineConfig config)
    : host_(host), config_(std::move(config)),
      memory_(static_cast<uint8_t*>(std::calloc(kMemorySize, 1))), previous_(current) {
    current = this;
    const AdapterProfile& a = config_.adapter;
    auto bda = [&](uint16_t offset) { return &memory_[Linear(kBiosDataSegment, offset)]; };
    *bda(kVideoMode) = a.videoMode;
    *bda(kScreenColumns) = a.columns;
    *bda(kRegenLength) = Low(a.regenLength);
    *bda(kRegenLength + 1) = High(a.regenLength);
    *bda(kCrtController) = a.controllerByte;
    *bda(kCrtController + 1) = 0x03; // port 3B4h or 3D4h
    *bda(kRowsMinusOne) = static_cast<uint8_t>(a.rows - 1);
    *bda(kActivePage) = a.activePage;

    auto setVector = [&](uint8_t number, FarAddress address) {
        uint32_t at = Linear(kVectorSegment, VectorOffset(number));
        memory_[at] = Low(address.offset);
        memory_[at + 1] = High(address.offset);
        memory_[at + 2] = Low(address.segment);
        memory_[at + 3] = High(address.segment);
    };
    // These addresses lie outside the segments of our own handlers, which is how Guard() and
    // Break() tell that the program has installed nothing.
    setVector(kCriticalErrorVector, kDosCriticalHandler);
    setVector(kBreakVector, kDosBreakHandler);
    if (config_.mouse != MouseDriver::Absent)
        setVector(kMouseDriver, FarAddress{0x0000, 0xC800});

    // Environment block: NAME=value strings, each ending in 0, then one more 0.
    // Strings that no longer fit below the PSP are left out, as DOS would
    // refuse to grow the block.
    uint32_t env = Linear(kEnvironmentSegment, 0);
    // One byte is held back for the closing 0: the last string may end at 2FFEh, leaving 2FFFh
    // zero. The terminators are never written, as the memory starts zeroed.
    const uint32_t envEnd = Linear(kPspSegment, 0) - 1;
    for (const std::string& entry : config_.environment) {
        if (env + entry.size() + 1 > envEnd)
            break;
        std::memcpy(&memory_[env], entry.data(), entry.size());
        env += static_cast<uint32_t>(entry.size()) + 1;
    }
    uint32_t psp = Linear(kPspSegment, 0);
    memory_[psp] = 0xCD; // INT 20h, as every PSP starts
    memory_[psp + 1] = 0x20;
    memory_[psp + dos::kPspEnvironment] = Low(kEnvironmentSegment);
    memory_[psp + dos::kPspEnvironment + 1] = High(kEnvironmentSegment);
    // The count byte leaves out the closing CR: a tail of three characters is stored as 3, the
    // characters, 13.
    std::string tail = config_.commandTail.substr(0, dos::kPspTailLength);
    memory_[psp + dos::kPspTail] = static_cast<uint8_t>(tail.size());
    std::memcpy(&memory_[psp + dos::kPspTail + 1], tail.data(), tail.size());
    memory_[psp + dos::kPspTail + 1 + tail.size()] = 13;
}

Machine::~Machine() {
    current = previous_;
}

Machine& Machine::Current() {
    assert(current && "no emulated PC is running");
    return *current;
}

// The host updates the clock before the byte is fetched, so the caller gets the new count.
uint8_t Machine::PeekByte(uint16_t segment, uint16_t offset) {
    uint32_t at = Linear(segment, offset);
    UseMemory(at);
    // A read of the count starts at its low byte; the bytes after it are read
    // as that update left them, so that a word is never torn between ticks.
    if (at == Linear(kBiosDataSegment, kTickCount)) {
        ++clockReadsSinceCall_;
        host_.UpdateClock();
    }
    return memory_[at];
}

// The low byte is read in a statement of its own because C++ leaves the order of argument
// evaluation open, and the low byte must trigger the clock update first. At offset FFFFh the high
// byte comes from offset 0 of the same segment.
uint16_t Machine::PeekWord(uint16_t segment, uint16_t offset) {
    uint8_t low = PeekByte(segment, offset);
    return Word(PeekByte(segment, static_cast<uint16_t>(offset + 1)), low);
}

// Pending pages are blanked before the write; afterwards, the blanking would erase the value just
// stored.
void Machine::Store(uint32_t linear, uint16_t value, uint8_t width) {
    UseMemory(linear);
    memory_[linear] = Low(value);
    if (width == 2)
        memory_[linear + 1] = High(value);
    MarkVideo(linear, width);
    if (recording)
        RecordStore(linear, value, width);
}

void Machine::RecordStore(uint32_t linear, uint16_t value, uint8_t width) {
    stores.push_back(StoreRecord{linear, value, width, interruptsEnabled_});
}

void Machine::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    Store(Linear(segment, offset), value, 1);
}

// The copy in `in` keeps the request, since the services overwrite the registers with their
// answers; both the call record and the host need it.
void Machine::Interrupt(uint8_t number, Registers& registers) {
    clockReadsSinceCall_ = 0;
    Registers in = registers;
    switch (number) {
    case kVideoBios:
        VideoBios(registers);
        break;
    case kKeyboardBios:
        KeyboardBios(registers);
        break;
    case kDos:
        // Recorded ahead of the call because the host's Terminate never comes back to the
        // recording below; `out` therefore equals `in`.
        if (recording && registers.ah() == dos::kTerminate)
            calls.push_back(CallRecord{number, in, registers});
        Dos(registers);
        break;
    case kMouseDriver:
        // A call through an empty vector would crash a PC; the program tests
        // the vector first, so treat it as a fault of the caller.
        assert(MouseInstalled() && "INT 33h without a mouse driver");
        MouseDriverCall(registers);
        break;
    default:
        assert(false && "unexpected software interrupt");
    }
    if (recording)
        calls.push_back(CallRecord{number, in, registers});
    if (number == kVideoBios)
        host_.VideoServiceDone(in);
}

// The table index times 16 is the offset, which Guard() divides again: the third handler gets
// F000:0020. A known handler keeps its address, and entries are never removed, so addresses stored
// in vectors stay valid.
FarAddress Machine::HandlerAddress(CriticalHandler handler) {
    for (size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i] == handler)
            return FarAddress{static_cast<uint16_t>(i * 16), kHandlerSegment};
    handlers_.push_back(handler);
    return FarAddress{static_cast<uint16_t>((handlers_.size() - 1) * 16), kHandlerSegment};
}

FarAddress Machine::HandlerAddress(BreakHandler handler) {
    auto known = std::find(breakHandlers_.begin(), breakHandlers_.end(), handler);
    // insert() may move the table, so its returned iterator replaces the old one before the index
    // is taken.
    if (known == breakHandlers_.end())
        known = breakHandlers_.insert(known, handler);
    return FarAddress{static_cast<uint16_t>((known - breakHandlers_.begin()) * 16),
                      kBreakHandlerSegment};
}

FarAddress Machine::Vector(uint8_t number) const {
    uint32_t at = Linear(kVectorSegment, VectorOffset(number));
    return FarAddress{Word(memory_[at + 1], memory_[at]), Word(memory_[at + 3], memory_[at + 2])};
}

// The segment must be tested as well as the index: DOS's own handler at offset 0020h would
// otherwise pass for entry 2.
void Machine::Break() {
    FarAddress vector = Vector(kBreakVector);
    size_t index = vector.offset / 16;
    if (vector.segment == kBreakHandlerSegment && index < breakHandlers_.size())
        breakHandlers_[index]();
    Terminate(0);
}

// Goes through Interrupt() so that the end is recorded and the mouse restored as for the program's
// own call; status 1 makes AX 4C01h.
void Machine::Terminate(uint8_t status) {
    Registers r;
    r.ax = Word(dos::kTerminate, status);
    Interrupt(kDos, r);
    // The host's Terminate does not return.
    __builtin_unreachable();
}

uint16_t Machine::VideoSegment() const {
    return memory_[Linear(kBiosDataSegment, kCrtController)] == kMonochromeController
               ? kMonochromeSegment
               : kColourSegment;
}

// Pages lie a regen length apart: with 4096 bytes, page 2 starts 512 paragraphs after page 0.
// Writes through the returned pointer are neither marked as touched nor recorded.
uint8_t* Machine::VideoPage(uint8_t page) {
    uint16_t regen = Word(memory_[Linear(kBiosDataSegment, kRegenLength + 1)],
                          memory_[Linear(kBiosDataSegment, kRegenLength)]);
    uint32_t at = Linear(static_cast<uint16_t>(VideoSegment() + page * (regen / 16)), 0);
    UseMemory(at);
    return &memory_[at];
}

// Pages up to the active one are blanked now, the rest noted for later. With page 0 active and the
// default profile, the noted range is 6 * 4096 + 4000 = 28576 bytes. It is set last, as
// VideoPage() would otherwise blank it at once.
void Machine::BlankVideoPages(uint8_t attribute) {
    constexpr uint8_t kLastPage = 7;
    toBlank_ = {};
    uint8_t active = ActivePage();
    BlankPages(0, active, attribute);
    if (active == kLastPage)
        return;
    uint32_t start =
        static_cast<uint32_t>(VideoPage(static_cast<uint8_t>(active + 1)) - memory_.get());
    uint32_t end = static_cast<uint32_t>(VideoPage(kLastPage) - memory_.get()) + PageBytes();
    toBlank_ = {start, end - start, static_cast<uint8_t>(active + 1), kLastPage, attribute};
}

// Cells only, 4000 bytes for 80 by 25; the gap up to the regen length is not blanked.
uint32_t Machine::PageBytes() const {
    return 2u * config_.adapter.columns * config_.adapter.rows;
}

void Machine::BlankPages(uint8_t first, uint8_t last, uint8_t attribute) {
    toBlank_.length = 0; // before VideoPage(), which would blank them again
    size_t bytes = PageBytes();
    for (int page = first; page <= last; ++page) {
        uint8_t* cells = VideoPage(static_cast<uint8_t>(page));
        cells[0] = ' ';
        cells[1] = attribute;
        // Doubles the filled part with each copy, so source and target never overlap. For 4000
        // bytes the last copy starts at 2048 and is cut to 1952.
        for (size_t done = 2; done < bytes; done *= 2)
            std::memcpy(cells + done, cells, std::min(done, bytes - done));
    }
}

void Machine::PushKey(uint8_t character, uint8_t scanCode) {
    keys_.push_back(Word(scanCode, character));
}

// Writes low byte first and straight to memory, so a host can call it from UpdateClock() without
// setting off another update.
void Machine::SetTicks(uint32_t ticks) {
    uint32_t at = Linear(kBiosDataSegment, kTickCount);
    for (int i = 0; i < 4; ++i)
        memory_[at + i] = static_cast<uint8_t>(ticks >> (8 * i));
}

// Unlike a peek, this neither updates the clock nor counts as a read by the program.
uint32_t Machine::Ticks() const {
    uint32_t at = Linear(kBiosDataSegment, kTickCount);
    uint32_t ticks = 0;
    for (int i = 0; i < 4; ++i)
        ticks |= static_cast<uint32_t>(memory_[at + i]) << (8 * i);
    return ticks;
}

uint8_t Machine::CursorRow(uint8_t page) const {
    return memory_[Linear(kBiosDataSegment, CursorOffset(page)) + 1];
}

uint8_t Machine::CursorColumn(uint8_t page) const {
    return memory_[Linear(kBiosDataSegment, CursorOffset(page))];
}

void Machine::ClearVideoTouched() {
    videoTouched_.fill(0);
}

uint8_t Machine::ActivePage() const {
    return memory_[Linear(kBiosDataSegment, kActivePage)];
}

// The column is the low byte and the row the high one, the order CursorRow() and CursorColumn()
// rely on.
void Machine::SetCursor(uint8_t page, uint8_t row, uint8_t column) {
    uint32_t at = Linear(kBiosDataSegment, CursorOffset(page));
    memory_[at] = column;
    memory_[at + 1] = row;
}

// The free functions of platform/pc.h, for the binaries that run on an
// emulated PC.
} // namespace platform::emulated

namespace platform {
using emulated::Machine;
uint8_t PeekByte(uint16_t s, uint16_t o) {
    return Machine::Current().PeekByte(s, o);
}
uint16_t PeekWord(uint16_t s, uint16_t o) {
    return Machine::Current().PeekWord(s, o);
}
void PokeByte(uint16_t s, uint16_t o, uint8_t v) {
    Machine::Current().PokeByte(s, o, v);
}
void PokeWord(uint16_t s, uint16_t o, uint16_t v) {
    Machine::Current().PokeWord(s, o, v);
}
uint8_t ReadPort(uint16_t port) {
    return Machine::Current().ReadPort(port);
}
void DisableInterrupts() {
    Machine::Current().DisableInterrupts();
}
void EnableInterrupts() {
    Machine::Current().EnableInterrupts();
}
void Interrupt(uint8_t number, Registers& r) {
    Machine::Current().Interrupt(number, r);
}
// The parameter's type picks the overload, and with it the table and segment; break handlers are
// kept apart from critical-error handlers.
FarAddress CriticalHandlerAddress(CriticalHandler h) {
    return Machine::Current().HandlerAddress(h);
}
FarAddress BreakHandlerAddress(BreakHandler h) {
    return Machine::Current().HandlerAddress(h);
}
void Terminate(uint8_t status) {
    Machine::Current().Terminate(status);
}
} // namespace platform
