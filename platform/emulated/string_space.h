// The size of the emulated PCs' string store, for their own code; the
// shared code has it from platform/limits.h, by the link.
#pragma once

#include <cstdint>

namespace platform::emulated {

// Enough for any real menu: 500 entries with long lines.
inline constexpr uint32_t kStringSpace = 256u * 1024u;

} // namespace platform::emulated
