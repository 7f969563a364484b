// Queuing a command on a connection: the producers' side of the queue.
#ifndef GW_ENGINE_QUEUE_COMMAND_H
#define GW_ENGINE_QUEUE_COMMAND_H

#include <string>

#include "engine/registry.h"

namespace gw {

// Appends `command` to the connection's queue and wakes the worker.
void queue_command(Connection &connection, std::string command);
// The same for a connection known by id; false when there is none.
bool queue_command(int connection_id, std::string command);

} // namespace gw

#endif
