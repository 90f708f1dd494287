/*
 * Gives the shared state its storage.
 */
#include "toolkit/screen/toolkit_state.h"

namespace toolkit {

// VideoSegment starts at 0, which makes DrawFrame and FillRegion call DetectDisplay.
ToolkitStateBlock ToolkitState;

} // namespace toolkit
