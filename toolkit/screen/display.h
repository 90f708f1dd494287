#pragma once

#include <cstdint>

namespace toolkit {

// Identifies the display adapter and monitor, 1 to 11, and fills
// `VideoSegment`, `RetracePort` and `DisplayType` the first time; later
// calls answer from `DisplayType`.
int16_t DetectDisplay();

} // namespace toolkit
