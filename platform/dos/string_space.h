// The size of the DOS program's string store, for its own definition and
// for the terminal PC's menu-file checker, which says when a menu will not
// fit on DOS.
#pragma once

#include <cstdint>

namespace platform::dospc {

// What fits beside the program's code, data and stack in its one 64 KiB
// segment (the link fails when they outgrow it).
inline constexpr uint32_t kStringSpace = 28u * 1024u;

} // namespace platform::dospc
