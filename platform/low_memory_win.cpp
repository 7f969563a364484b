// On the 32-bit target every address fits an int: blocks come from the C
// heap, and a set of the live ones tells them from other records.
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "platform/low_memory.h"

namespace platform {

static_assert(sizeof(void *) == 4, "the Windows build is 32-bit");

namespace {
std::mutex g_mutex;
std::unordered_set<const void *> g_live; // guarded by g_mutex
} // namespace

void *low_alloc(size_t size) {
    if (size > kLowBlockSize) return nullptr;
    void *block = std::calloc(1, kLowBlockSize);
    if (!block) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_live.insert(block);
    return block;
}

void low_free(void *block) {
    if (!block) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_live.erase(block) == 0) std::abort(); // freed twice or not ours
    }
    std::free(block);
}

bool low_owns(const void *block) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_live.count(block) != 0;
}

} // namespace platform
