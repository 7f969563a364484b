#include "requests/medium_callback.h"

namespace gw {

int GW_CDECL medium_callback(int, int, char *, void *, void *) { return 0; }

} // namespace gw
