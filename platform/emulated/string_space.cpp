/*
 * Defines the emulated PCs' string store and its size.
 */
#include "platform/emulated/string_space.h"

#include "platform/limits.h"

namespace platform {

const uint32_t kStringSpace = emulated::kStringSpace;
uint8_t StringSpace[emulated::kStringSpace];

} // namespace platform
