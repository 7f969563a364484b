// Account, connection and status requests of the host: not handled yet,
// each request is accepted and ignored.
#include "requests/medium_handlers.h"

namespace gw {

int on_account_add(void *) { return 0; }
int on_account_remove(void *) { return 0; }
int on_account_connect(void *) { return 0; }
int on_account_preferences(void *) { return 0; }
int on_connection_preferences(void *) { return 0; }
int on_connection_remove(void *) { return 0; }
int on_status_change(void *) { return 0; }
int on_global_disconnect(void *) { return 0; }
int on_global_reconnect(void *) { return 0; }

} // namespace gw
