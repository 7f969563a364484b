// The connection worker: the one thread that logs connections in and out,
// reconnects them by the account's policy, imports the contact list after
// login and runs the command queues.
#ifndef GW_ENGINE_WORKER_H
#define GW_ENGINE_WORKER_H

#include "engine/registry.h"

namespace gw {

// "start", step 8: starts the connection worker unless one runs already.
void start_worker();
bool worker_running();
// "stop", step 7: asks the worker to end and waits for it (cooperatively:
// a stop flag and a join, never a forced kill).
void stop_worker();

// Cuts the worker's current sleep short, so that queued commands and
// changed flags are acted on at once. Any thread.
void wake_worker();

// The user agent presented to the service at every login.
extern const char kUserAgent[];

} // namespace gw

#endif
