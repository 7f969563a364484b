// The PNG images and icons the plug-in module carries as resources.
#ifndef GW_PLUGIN_PNG_RESOURCE_H
#define GW_PLUGIN_PNG_RESOURCE_H

#include <cstdint>

namespace gw {

// A heap copy (malloc) of one PNG resource; data is null when the resource is
// missing or memory ran out. The receiver frees data with free().
struct PngCopy {
    void *data = nullptr;
    int32_t size = 0;
};
PngCopy load_png_resource(int id);

// Natively hands the compiled-in resource table to the platform layer; does
// nothing on Windows, where the module's own resources are read.
void register_module_resources();

} // namespace gw

#endif
