#include "requests/accounts_callback.h"

namespace gw {

// The account forms are not built yet; every request is ignored.
int GW_CDECL handle_accounts_request(int, int, char *, void *, void *) { return 0; }

} // namespace gw
