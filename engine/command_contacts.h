// The contact-list commands the worker executes against the server list:
// add (-4), remove (-5), move (-6) and rename (-7) a contact. Fields are
// escaped; "root" (any case) names the root folder.
#ifndef GW_ENGINE_COMMAND_CONTACTS_H
#define GW_ENGINE_COMMAND_CONTACTS_H

#include <string>

#include "engine/registry.h"

namespace gw {

// "-4:<folder>:<contact>": adds the contact to the folder, creating the
// folder when it does not exist; on failure warns the user and takes the
// contact out of the registry and the host's list.
bool execute_add_contact_command(Connection &connection, const std::string &rest);
// "-5:<folder>:<contact>": removes the contact from an existing folder.
bool execute_remove_contact_command(Connection &connection, const std::string &rest);
// "-6:<folder>:<contact>": moves the contact into the folder (created when missing).
bool execute_move_contact_command(Connection &connection, const std::string &rest);
// "-7:<previous display name>:<contact>": stores the entry's current display
// name on the server.
bool execute_rename_contact_command(Connection &connection, const std::string &rest);

} // namespace gw

#endif
