// Executing one queued command on the worker (the consumer side of the
// command queue). The dispatcher parses the code and hands the command to
// the executor of its family. Executors run on the worker thread with no
// lock held (not the queue mutex, not the registry lock): they take the
// registry lock themselves around lookups and changes, and call the service
// library with the connection's `user` handle. Each returns false when the
// command was given up (missing record, missing field, failing call); the
// batch goes on with the next command either way.
#ifndef GW_ENGINE_COMMANDS_H
#define GW_ENGINE_COMMANDS_H

#include <functional>
#include <string>

#include "engine/command_conversation.h"
#include "engine/command_privacy.h"

namespace gw {

struct Connection;

// Parses `command` and runs it: codes -1 to -7 go to
// execute_conversation_command, -8 to -13 to execute_privacy_command, any
// other code to execute_message_command. A command without a colon is
// dropped (false).
bool execute_command(Connection &connection, const std::string &command);

// Tests: told of every command the worker is about to execute, in order
// (connection id, command). Empty: nobody is told.
using CommandObserver = std::function<void(int connection_id, const std::string &command)>;
void set_command_observer(CommandObserver observer);

} // namespace gw

#endif
