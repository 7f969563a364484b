// What the plug-in frame asks of the connection engine at "start" and "stop".
#ifndef GW_ENGINE_ENGINE_H
#define GW_ENGINE_ENGINE_H

namespace gw {

// "start", step 1: empties the Connection list (connections still listed
// are freed after their service handles are released).
void engine_reset_for_start();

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

// "stop", steps 2 to 5, in that order:
// notes the section-wide contact list as it is now;
void engine_note_section_contacts();
// sends "connectionRemove" for every connection and marks it for removal;
void engine_request_remove_all();
// true once the worker has freed every connection;
bool engine_connections_empty();
// waits up to `wait_ms` for that, waking as soon as the last one goes;
bool engine_wait_connections_empty(int wait_ms);
// takes every noted section-wide contact offline in the host and frees it.
void engine_release_noted_section_contacts();

} // namespace gw

#endif
