#include "toolkit/screen/region.h"

#include <algorithm>

#include "toolkit/mouse/mouse.h"
#include "toolkit/screen/display.h"
#include "toolkit/screen/page_area.h"
#include "toolkit/screen/toolkit_state.h"
#include "toolkit/screen/video.h"

namespace toolkit {

namespace {
uint16_t regionStride = 0;
} // namespace

void FillRegion(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right, int16_t& attribute) {
    if (ToolkitState.VideoSegment == 0)
        DetectDisplay();
    // The pointer is drawn in the same video memory: keep it hidden for the
    // whole of the painting.
    MouseHide();
    uint16_t regenLength = RegenLength();
    VideoMode mode = CurrentVideoMode();
    PageArea page =
        PageAreaOf(ToolkitState.VideoSegment, mode.activePage, regenLength, mode.columns);
    regionStride = page.stride;

    // Only the part of the region that lies on the page is painted; a
    // reversed region paints nothing. On the page the counts fit in 8 bits.
    int32_t firstRow = std::max<int32_t>(top, 1);
    int32_t lastRow = std::min<int32_t>(bottom, page.rows);
    int32_t firstColumn = std::max<int32_t>(left, 1);
    int32_t lastColumn = std::min<int32_t>(right, page.columns);
    if (firstRow <= lastRow && firstColumn <= lastColumn) {
        const uint8_t rows = static_cast<uint8_t>(lastRow - firstRow + 1);
        const uint8_t columns = static_cast<uint8_t>(lastColumn - firstColumn + 1);
        const uint8_t value = static_cast<uint8_t>(attribute & 0xFF);
        uint16_t rowOffset = page.Offset(firstRow, firstColumn);
        for (uint8_t r = 0; r < rows; ++r) {
            uint16_t offset = static_cast<uint16_t>(rowOffset + 1);
            for (uint8_t c = 0; c < columns; ++c) {
                SynchronisedStoreByte(page.base, offset, value, ToolkitState.RetracePort);
                offset = static_cast<uint16_t>(offset + 2);
            }
            rowOffset = static_cast<uint16_t>(rowOffset + regionStride);
        }
    }
    MouseShow();
}

int16_t MakeAttribute(int16_t& foreground, int16_t& background) {
    return static_cast<int16_t>((foreground & 0x0F) + (foreground & 0x10) * 8 +
                                (background & 7) * 16);
}

} // namespace toolkit
