// On Windows the images and icons are the module's own resources (plugin.rc),
// which the platform layer reads directly: there is no table to hand over.
#include "plugin/png_resource.h"

namespace gw {

void register_module_resources() {}

} // namespace gw
