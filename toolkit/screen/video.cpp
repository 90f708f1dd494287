#include "toolkit/screen/video.h"

#include "platform/pc.h"
#include "platform/registers.h"

namespace toolkit {

namespace {

constexpr uint8_t kRetraceBit = 0x01;

// Waits for the start of a fresh retrace with interrupts off, so that the
// store that follows lands at the very beginning of the interval and nothing
// can run between the wait and the store. The caller stores, then enables.
void WaitForRetraceStart(uint16_t port) {
    while (platform::ReadPort(port) & kRetraceBit) {
    }
    platform::DisableInterrupts();
    while (!(platform::ReadPort(port) & kRetraceBit)) {
    }
}

// The synchronised store of either width.
template <class Value, void (*Poke)(uint16_t, uint16_t, Value)>
void SynchronisedStore(uint16_t segment, uint16_t offset, Value value, uint16_t port) {
    if (platform::Low(port) == 0) {
        Poke(segment, offset, value);
        return;
    }
    WaitForRetraceStart(port);
    Poke(segment, offset, value);
    platform::EnableInterrupts();
}

} // namespace

void SynchronisedStoreByte(uint16_t segment, uint16_t offset, uint8_t value, uint16_t port) {
    SynchronisedStore<uint8_t, platform::PokeByte>(segment, offset, value, port);
}

void SynchronisedStoreWord(uint16_t segment, uint16_t offset, uint16_t value, uint16_t port) {
    SynchronisedStore<uint16_t, platform::PokeWord>(segment, offset, value, port);
}

uint16_t PutCell(uint16_t pageBase, uint16_t offset, uint8_t character, uint8_t attribute,
                 uint16_t port) {
    SynchronisedStoreWord(pageBase, offset, platform::Word(attribute, character), port);
    return static_cast<uint16_t>(offset + 2);
}

uint16_t PutChar(uint16_t pageBase, uint16_t offset, uint8_t value, uint16_t port) {
    SynchronisedStoreByte(pageBase, offset, value, port);
    return static_cast<uint16_t>(offset + 1);
}

uint16_t PutRun(uint16_t pageBase, uint16_t offset, const uint8_t* chars, uint16_t length,
                uint8_t attribute, uint16_t port) {
    for (uint16_t i = 0; i < length; ++i)
        offset = PutCell(pageBase, offset, chars[i], attribute, port);
    return offset;
}

uint16_t RowStride(uint8_t columns) {
    return static_cast<uint8_t>(columns * 2);
}

uint16_t PageBase(uint16_t videoSegment, uint8_t page, uint16_t regenLength) {
    return static_cast<uint16_t>(videoSegment + page * (regenLength / 16));
}

uint16_t CellOffset(uint16_t row, uint16_t column, uint16_t stride) {
    uint16_t rowProduct =
        static_cast<uint16_t>(static_cast<uint8_t>(row - 1) * platform::Low(stride));
    return static_cast<uint16_t>(rowProduct + (column - 1) * 2);
}

} // namespace toolkit
