// The privacy-list commands the worker executes (codes -8 to -13).
#ifndef GW_ENGINE_COMMAND_PRIVACY_H
#define GW_ENGINE_COMMAND_PRIVACY_H

#include <string>

namespace gw {

struct Connection;

// Codes -8 to -13: the privacy lists.
bool execute_privacy_command(Connection &connection, int code, const std::string &rest);

} // namespace gw

#endif
