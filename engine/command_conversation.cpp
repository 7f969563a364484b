// Temporary: the conversation and contact-list commands are not executed
// yet; every such command is dropped. Replaced by their real executors.
#include "engine/commands.h"

namespace gw {

bool execute_conversation_command(Connection &, int, const std::string &) { return false; }

bool execute_message_command(Connection &, int, const std::string &) { return false; }

} // namespace gw
