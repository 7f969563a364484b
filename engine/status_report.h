// How the plug-in tells the host the state of an account and its connection.
#ifndef GW_ENGINE_STATUS_REPORT_H
#define GW_ENGINE_STATUS_REPORT_H

namespace gw {

struct Connection;

// Tells the host the status of the connection and of its account:
// "accountsUpdate" (not for unknown codes), then "connectionUpdate".
// Codes: 0 available, 1 busy, 2 and 99 away, 12 invisible, -1 offline.
void report_status(Connection &connection, int code);

} // namespace gw

#endif
