// Sizes of fixed storage that differ from one PC build to another.
#pragma once

#include <cstdint>

namespace platform {

// The menu program's string store: every text read from the menu file lives
// there until the next load. The budget counts the bytes read from the file
// (bytes 0 that are dropped included) plus the room kept for padding the
// descriptions, so a huge or endless input runs out quickly and in bounded
// memory. The emulated PCs hold any real menu (500 entries with long
// lines); the real-mode build holds what fits beside its code, data and
// stack in one 64 KiB segment (the DOS link fails when they outgrow it).
#ifdef Z7_DOS
constexpr uint32_t kStringSpace = 28u * 1024u;
#else
constexpr uint32_t kStringSpace = 256u * 1024u;
#endif

} // namespace platform
