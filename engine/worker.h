// The connection worker: the one thread that logs connections in and out,
// reconnects them by the account's policy, imports the contact list after
// login and runs the command queues.
#ifndef GW_ENGINE_WORKER_H
#define GW_ENGINE_WORKER_H

#include "engine/registry.h"

namespace gw {

// Tells the host the status of the connection and of its account:
// "accountsUpdate" (not for unknown codes), then "connectionUpdate".
// Codes: 0 available, 1 busy, 2 and 99 away, 12 invisible, -1 offline.
void report_status(Connection &connection, int code);

// Cuts the worker's current sleep short, so that queued commands and
// changed flags are acted on at once. Any thread.
void wake_worker();

// The user agent presented to the service at every login.
extern const char kUserAgent[];

} // namespace gw

#endif
