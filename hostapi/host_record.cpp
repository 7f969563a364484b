#include "hostapi/host_record.h"

#include <cstdint>
#include <cstring>

namespace gw {

size_t host_record_extent(const void *record, size_t layout) {
    int32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    if (size == 0) return layout;
    if (size < static_cast<int32_t>(sizeof size)) return sizeof size;
    return static_cast<size_t>(size) < layout ? static_cast<size_t>(size) : layout;
}

} // namespace gw
