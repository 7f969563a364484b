// The dispatcher of queued commands.
#include "engine/commands.h"

#include "engine/command_queue.h"

namespace gw {

bool execute_command(Connection &connection, const std::string &command) {
    std::optional<ParsedCommand> parsed = parse_command(command);
    if (!parsed) return false;
    if (parsed->code >= -7 && parsed->code <= -1)
        return execute_conversation_command(connection, parsed->code, parsed->rest);
    if (parsed->code >= -13 && parsed->code <= -8)
        return execute_privacy_command(connection, parsed->code, parsed->rest);
    return execute_message_command(connection, parsed->code, parsed->rest);
}

} // namespace gw
