// The connection of an account the user removes.
#ifndef GW_REQUESTS_ACCOUNT_REMOVAL_H
#define GW_REQUESTS_ACCOUNT_REMOVAL_H

#include "engine/registry.h"

namespace gw {

// Takes its contacts offline, tells the host the connection is gone ("connectionRemove" with the
// connection's id and, when given, `status` and `section`) and has the
// worker log it out and free it: a removed account keeps no session.
void drop_removed_connection(Connection &connection, const char *status, const Section &section);

} // namespace gw

#endif
