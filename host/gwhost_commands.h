// The reference host's commands for its user: accounts, connections, the
// contact list, conversations, status, menus, preferences, and the other
// users of the simulated world.
#ifndef GW_HOST_GWHOST_COMMANDS_H
#define GW_HOST_GWHOST_COMMANDS_H

#include <string>
#include <vector>

#include "host/host_model.h"

namespace gw::gwhost {

class Session;

void add_host_commands(Session &s);

// The contact list as the host shows it: per section, the top level, then
// each group with its contacts, presence and status message.
std::vector<std::string> contact_tree(const std::vector<ContactView> &contacts,
                                      const std::vector<AccountView> &accounts);

// Presence code of the simulated service for a word ("away" -> 4); -1 for
// an unknown word.
int presence_code(const std::string &word);
std::string presence_word(int code);

} // namespace gw::gwhost

#endif
