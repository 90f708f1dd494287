// The toolkit's one block of shared static state: zero at start, filled on
// first use, never released.
#pragma once

#include <cstdint>

namespace toolkit {

// The list selector's working values, set up afresh by each call but for
// `LastReleaseTick`, which carries over from one call to the next.
struct SelectorStateBlock {
    uint16_t FirstVisible = 0;
    uint16_t LastVisible = 0;
    uint16_t CurrentItem = 0;
    uint16_t ItemCount = 0;
    uint16_t WindowOffset = 0;
    uint16_t RowStride = 0;
    uint8_t NormalAttr = 0;
    uint8_t HighlightAttr = 0;
    uint16_t DrawingPage = 0;
    uint16_t PreviousPressTick = 0;
    uint16_t LastPressTick = 0;
    uint16_t LastReleaseTick = 0;
    // The item of the last new left press in this call; 0 before the first.
    uint16_t LastPressItem = 0;
    bool DoubleClickPending = false;
};

struct ToolkitStateBlock {
    uint8_t MousePresent = 0;
    uint8_t MousePresentHigh = 0; // stays 0: MousePresent is also read as a word
    SelectorStateBlock SelectorState;
    uint16_t VideoSegment = 0;
    uint16_t RetracePort = 0;
    int16_t DisplayType = 0;
    uint8_t MouseCellWidth = 0;
    uint8_t MouseCellHeight = 0;
};

extern ToolkitStateBlock ToolkitState;

} // namespace toolkit
