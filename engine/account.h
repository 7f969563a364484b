// Reading a connection's account settings from any thread: every read goes
// through the profile lock (settings/account_profile.h), which is a leaf
// lock and may be taken while the registry lock is held.
#ifndef GW_ENGINE_ACCOUNT_H
#define GW_ENGINE_ACCOUNT_H

#include "engine/registry.h"
#include "settings/account_profile.h"

namespace gw {

// The account's contact-list section.
Section account_section(const Connection &connection);
// True when `section` is the account's section (sections_equal): the test
// every look-up in a connection's own contacts makes.
bool in_account_section(const Connection &connection, const Section &section);
// A copy of every field of the connection's account.
AccountProfile account_snapshot(const Connection &connection);

} // namespace gw

#endif
