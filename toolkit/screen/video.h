// Stores straight into text video memory, synchronised with the display's
// retrace when a status port is given.
#pragma once

#include <cstdint>

namespace toolkit {

// One byte or one cell word at segment:offset. With a port whose low byte is
// not 0, waits for the end of any retrace under way, disables interrupts,
// waits for a new retrace to begin, stores and enables interrupts again.
void SynchronisedStoreByte(uint16_t segment, uint16_t offset, uint8_t value, uint16_t port);
void SynchronisedStoreWord(uint16_t segment, uint16_t offset, uint16_t value, uint16_t port);

// Each writer stores at `offset` within the page starting at paragraph
// `pageBase` and returns the offset just past what it stored.
uint16_t PutCell(uint16_t pageBase, uint16_t offset, uint8_t character, uint8_t attribute,
                 uint16_t port);
uint16_t PutChar(uint16_t pageBase, uint16_t offset, uint8_t value, uint16_t port);
uint16_t PutRun(uint16_t pageBase, uint16_t offset, const uint8_t* chars, uint16_t length,
                uint8_t attribute, uint16_t port);

// Bytes per screen row (twice the column count, in 8 bits) and the page
// base of a page, as every routine that addresses cells works them out.
uint16_t RowStride(uint8_t columns);
uint16_t PageBase(uint16_t videoSegment, uint8_t page, uint16_t regenLength);
// (row - 1) x stride as an 8-bit by 8-bit product, plus (column - 1) x 2.
uint16_t CellOffset(uint16_t row, uint16_t column, uint16_t stride);

} // namespace toolkit
