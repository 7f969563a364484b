// Reading the server contact list after login into the registry and the
// host's contact list, and publishing a contact's presence.
#ifndef GW_ENGINE_CONTACT_IMPORT_H
#define GW_ENGINE_CONTACT_IMPORT_H

#include <optional>
#include <string>

#include "engine/nmenv1.h"
#include "engine/registry.h"

namespace gw {

// Walks the root folder and its sub-folders and imports every contact.
// False (nothing imported) when the root folder cannot be had. Worker only;
// call without the registry lock.
bool import_contact_list(Connection &connection);

// Imports contact `index` of `folder` (`is_root`: the root folder, group
// "root"). Returns 1. Call without the registry lock.
int import_folder_contact(Connection &connection, NMFOLDER folder, int index, bool is_root);

// Translates a contact's status code into host updates ("contactlistUpdate")
// and, when the account's show_presence_lines is set, info lines in the
// status window; sets the entry's online and away flags. `group`: the
// contact's folder for the group list of the updates (none, or "root", for
// no group list). Call with the registry lock held (the two pointers are
// registry records); the host calls are made once the lock is released.
void publish_presence(Connection &connection, ContactEntry &entry, ContactEntry &record,
                      int status_code, const std::string &time_text,
                      const std::optional<std::string> &group = std::nullopt);

} // namespace gw

#endif
