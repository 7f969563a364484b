// The module's two exported functions. Nothing may throw across them.
#include "hostapi/boundary.h"
#include "plugin/lifecycle.h"

extern "C" {

#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int GW_CDECL plugin_version(void) {
    return 2;
}

#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int GW_CDECL plugin_main(char *event, void *data) {
    return gw::guarded("plugin_main", 0, [&] { return gw::plugin_main_dispatch(event, data); });
}
}
