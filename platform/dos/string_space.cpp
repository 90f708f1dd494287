#include "platform/limits.h"

namespace platform {

// What fits beside the program's code, data and stack in its one 64 KiB
// segment (the link fails when they outgrow it).
const uint32_t kStringSpace = 28u * 1024u;
uint8_t StringSpace[kStringSpace];

} // namespace platform
