#include "engine/queue_command.h"

#include "engine/worker.h"

namespace gw {

void queue_command(Connection &connection, std::string command) {
    connection.queue.push(std::move(command));
    wake_worker();
}

bool queue_command(int connection_id, std::string command) {
    // Found under the registry lock, queued after it is released.
    ConnectionPtr connection = find_connection(connection_id);
    if (!connection) return false;
    queue_command(*connection, std::move(command));
    return true;
}

} // namespace gw
