// Copies of the module's PNG images for host records.
#include "plugin/png_resource.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/platform.h"

namespace gw {

PngCopy load_png_resource(int id) {
    PngCopy copy;
    std::vector<unsigned char> bytes;
    try {
        bytes = platform::load_png_resource_bytes(id);
    } catch (...) {
        return copy; // out of memory while reading: treated like a missing image
    }
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return copy;
    // malloc, not new: the copy goes into host records and is released with free().
    void *data = std::malloc(bytes.size());
    if (!data) return copy;
    std::memcpy(data, bytes.data(), bytes.size());
    copy.data = data;
    copy.size = static_cast<int32_t>(bytes.size());
    return copy;
}

} // namespace gw
