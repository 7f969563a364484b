// What the plug-in frame asks of the connection engine at "start" and "stop".
#ifndef GW_ENGINE_ENGINE_H
#define GW_ENGINE_ENGINE_H

#include "engine/worker.h"

namespace gw {

// "start", step 1: empties the Connection list (connections still listed
// are freed after their service handles are released).
void engine_reset_for_start();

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
