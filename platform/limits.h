// Fixed storage whose size differs from one PC to another. Each PC defines it
// in a source of its own (platform/emulated/string_space.cpp,
// platform/dos/string_space.cpp), and a program links the one of its PC.
#pragma once

#include <cstdint>

namespace platform {

// The menu program's string store: every text read from the menu file lives
// there until the next load. The budget counts the bytes read from the file
// (bytes 0 that are dropped included) plus the room kept for padding the
// descriptions, so a huge or endless input runs out quickly and in bounded
// memory.
extern const uint32_t kStringSpace;
extern uint8_t StringSpace[];

} // namespace platform
