// The dispatcher of queued commands.
#include "engine/commands.h"

#include <mutex>

#include "engine/command_strings.h"
#include "engine/registry.h"

namespace gw {

namespace {
std::mutex g_observer_mutex;
CommandObserver g_observer; // guarded by g_observer_mutex
} // namespace

void set_command_observer(CommandObserver observer) {
    std::lock_guard<std::mutex> lock(g_observer_mutex);
    g_observer = std::move(observer);
}

bool execute_command(Connection &connection, const std::string &command) {
    // Works on a copy so the observer runs without the mutex and may itself call
    // set_command_observer without deadlock.
    CommandObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_observer_mutex);
        observer = g_observer;
    }
    // Comes before parsing, so commands that are then dropped are reported too.
    if (observer) observer(connection.id, command);
    std::optional<ParsedCommand> parsed = parse_command(command);
    if (!parsed) return false;
    if (parsed->code >= -7 && parsed->code <= -1)
        return execute_conversation_command(connection, parsed->code, parsed->rest);
    if (parsed->code >= -13 && parsed->code <= -8)
        return execute_privacy_command(connection, parsed->code, parsed->rest);
    // Takes 0, positive codes and those below -13; a head without digits, as in "abc:hi", arrives
    // here as window 0.
    return execute_message_command(connection, parsed->code, parsed->rest);
}

} // namespace gw
