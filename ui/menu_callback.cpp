#include "ui/menu_callback.h"

namespace gw {

// The connection and contact menus are not built yet; every request is ignored.
int GW_CDECL menu_callback(int, int, char *, void *, void *) { return 0; }

} // namespace gw
