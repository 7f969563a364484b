// Natively: one region reserved below 2 GiB on first use, cut into blocks
// of kLowBlockSize; a free list and a used flag per block, under one mutex.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/low_memory.h"

namespace platform {

namespace {

constexpr size_t kRegionSize = size_t{16} << 20; // 131072 blocks
constexpr size_t kBlocks = kRegionSize / kLowBlockSize;
constexpr uintptr_t kLimit = uintptr_t{1} << 31;

// Guarded by g_mutex.
std::mutex g_mutex;
unsigned char *g_region = nullptr;
bool g_tried = false;
std::vector<uint32_t> g_free; // block numbers, the next one at the back
std::vector<bool> g_used;

bool reserve() {
    if (g_tried) return g_region != nullptr;
    g_tried = true;
    int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
#ifdef MAP_32BIT
    flags |= MAP_32BIT;
#endif
    void *p = mmap(reinterpret_cast<void *>(uintptr_t{0x40000000}), kRegionSize,
                   PROT_READ | PROT_WRITE, flags, -1, 0);
    if (p == MAP_FAILED) return false;
    if (reinterpret_cast<uintptr_t>(p) + kRegionSize > kLimit) {
        munmap(p, kRegionSize);
        return false;
    }
    g_region = static_cast<unsigned char *>(p);
    g_free.reserve(kBlocks);
    for (size_t i = kBlocks; i > 0; --i)
        g_free.push_back(static_cast<uint32_t>(i - 1));
    g_used.assign(kBlocks, false);
    return true;
}

} // namespace

void *low_alloc(size_t size) {
    if (size > kLowBlockSize) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!reserve() || g_free.empty()) return nullptr;
    uint32_t n = g_free.back();
    g_free.pop_back();
    g_used[n] = true;
    unsigned char *block = g_region + size_t{n} * kLowBlockSize;
    std::memset(block, 0, kLowBlockSize);
    return block;
}

void low_free(void *block) {
    if (!block) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto *p = static_cast<unsigned char *>(block);
    size_t offset = g_region ? static_cast<size_t>(p - g_region) : kRegionSize;
    if (!g_region || p < g_region || offset >= kRegionSize || offset % kLowBlockSize != 0 ||
        !g_used[offset / kLowBlockSize]) {
        std::fputs("low_free: block freed twice or never allocated\n", stderr);
        std::abort();
    }
    g_used[offset / kLowBlockSize] = false;
    g_free.push_back(static_cast<uint32_t>(offset / kLowBlockSize));
}

bool low_owns(const void *block) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto *p = static_cast<const unsigned char *>(block);
    return g_region && p >= g_region && p < g_region + kRegionSize;
}

} // namespace platform
