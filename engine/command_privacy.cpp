// Temporary: the privacy-list commands are not executed yet; every such
// command is dropped.
#include "engine/command_privacy.h"

namespace gw {

bool execute_privacy_command(Connection &, int, const std::string &) { return false; }

} // namespace gw
