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
// "stop", step 7: asks the worker to end and waits up to `wait_ms` for it
// (cooperatively: a stop flag and a join, never a forced kill). True when it
// has ended; false when it was still inside a call and was given up on: it
// then leaves by itself once the call returns, keeping the plug-in's module
// and the service library loaded until then.
inline constexpr int kWaitForWorker = 60000;
bool stop_worker(int wait_ms = kWaitForWorker);

// Cuts the worker's current sleep short, so that queued commands and
// changed flags are acted on at once. Any thread.
void wake_worker();

// The user agent presented to the service at every login.
extern const char kUserAgent[];

} // namespace gw

#endif
