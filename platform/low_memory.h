// Small records whose address fits in a callback's int result: the host
// takes the item list of a menu as the int that "menu-open" returns. On a
// 32-bit target every address fits; natively the blocks come from a region
// mapped below 2 GiB.
#ifndef GW_PLATFORM_LOW_MEMORY_H
#define GW_PLATFORM_LOW_MEMORY_H

#include <cstddef>

namespace platform {

// Largest block low_alloc hands out.
inline constexpr size_t kLowBlockSize = 128;

// A zero-filled block of at most kLowBlockSize bytes, or null when none is
// left. Any thread.
void *low_alloc(size_t size);
// Gives a block of low_alloc back; null does nothing. A block given back
// twice, or one low_alloc never made, ends the process.
void low_free(void *block);
// True when `block` came from low_alloc (natively also once it is freed, so
// that a second free is caught).
bool low_owns(const void *block);

} // namespace platform

#endif
