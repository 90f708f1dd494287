// The cells of one display page that the frame drawer, the region fill and
// the list selector may store into. Positions that lie outside it are skipped,
// so no argument, however far off, makes a routine write beyond the page.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/screen/video.h"

namespace toolkit {

// The text window above the video segment (B000h-B7FFh or B800h-BFFFh).
constexpr uint32_t kVideoWindowBytes = 0x8000;

struct PageArea {
    uint16_t base = 0;    // paragraph of the page (the page base)
    uint16_t stride = 0;  // bytes per row, as the writers address them
    uint16_t rows = 0;    // whole rows in the page, at most 255; 0: store nothing
    uint16_t columns = 0; // cells per row: stride / 2

    constexpr bool Holds(int32_t row, int32_t column) const {
        return row >= 1 && row <= rows && column >= 1 && column <= columns;
    }
    // The cell offset rule, for a cell that the page holds.
    uint16_t Offset(int32_t row, int32_t column) const {
        return CellOffset(static_cast<uint16_t>(row), static_cast<uint16_t>(column), stride);
    }
};

// Bytes per display page (BIOS data word at 4Ch).
inline uint16_t RegenLength() {
    return platform::PeekWord(platform::kBiosDataSegment, platform::kRegenLength);
}

struct VideoMode {
    uint8_t columns = 0;
    uint8_t activePage = 0;
};

// INT 10h function 0Fh, asked afresh by every routine that addresses cells.
inline VideoMode CurrentVideoMode() {
    platform::Registers r;
    r.setAh(platform::video::kGetMode);
    platform::Interrupt(platform::kVideoBios, r);
    return VideoMode{r.ah(), r.bh()};
}

// Page `page` of a mode with `columns` columns: as many whole rows as the
// regen length holds, none at all when the page would reach past the text
// window.
inline PageArea PageAreaOf(uint16_t videoSegment, uint8_t page, uint16_t regenLength,
                           uint8_t columns) {
    PageArea area;
    uint16_t pageParagraphs = static_cast<uint16_t>(regenLength / 16);
    uint16_t stride = RowStride(columns);
    area.base = PageBase(videoSegment, page, regenLength);
    area.stride = stride;
    if (stride == 0)
        return area;
    // Row numbers reach the offset rule as 8-bit values: at most 255 rows.
    uint16_t rows = static_cast<uint16_t>(regenLength / stride);
    if (rows > 255)
        rows = 255;
    uint32_t end =
        static_cast<uint32_t>(page) * pageParagraphs * 16 + static_cast<uint32_t>(rows) * stride;
    if (end > kVideoWindowBytes)
        return area;
    area.rows = rows;
    area.columns = static_cast<uint16_t>(stride / 2);
    return area;
}

} // namespace toolkit
