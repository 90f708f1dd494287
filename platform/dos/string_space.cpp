/*
 * Defines the DOS program's string store as one static array, and its size.
 */
#include "platform/dos/string_space.h"

#include "platform/limits.h"

namespace platform {

const uint32_t kStringSpace = dospc::kStringSpace;
uint8_t StringSpace[dospc::kStringSpace];

} // namespace platform
