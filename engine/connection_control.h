// What the user asks of a connection from the host's account list, its
// connection menu and its status menu: logging out and in again, and the
// own status. Call on the host's thread without the registry lock: these
// post info lines and call the host and the service library.
#ifndef GW_ENGINE_CONNECTION_CONTROL_H
#define GW_ENGINE_CONNECTION_CONTROL_H

#include "engine/registry.h"

namespace gw {

// Takes the contacts offline, posts "infoDisconnected" and has the worker
// log the connection out and keep it offline.
void user_disconnect(Connection &connection);

// The user wants the account online: `hold` is cleared, and a connection
// that is logged out (or about to be) gets a login attempt of its own,
// outside the reconnection budget. One that waits for its next retry or is
// connecting already is left to it.
void request_login(Connection &connection);

// "Reconnect" from the connection menu: an online connection is logged out
// first ("infoCycleConn"), then request_login.
void user_reconnect(Connection &connection);

// Own status chosen directly (plug-in codes 0 available, 1 busy, 2 away,
// 12 appear offline): the host's display, the info line, the service and
// the account's saved status, at once. Other codes do nothing.
void set_own_status(Connection &connection, int code);

} // namespace gw

#endif
