// The account list and its settings file, as the plug-in frame drives them.
#ifndef GW_SETTINGS_SETTINGS_FILE_H
#define GW_SETTINGS_SETTINGS_FILE_H

#include <string>
#include <vector>

#include "settings/account_profile.h"

namespace gw {

// "start", step 1: the account list is emptied for the file to be read
// again. Profiles are never freed (connections borrow them): they are only
// taken off the list and come back, same object, when the file names them.
void reset_profiles_for_start();

// Reads "<settings dir>novell.ini" into the account list and announces every
// account to the host with "accountsAdd".
void load_settings();

// Rewrites the settings file from memory (atomically; the old file stays on
// any failure).
void save_settings();

// The listed profile whose user name equals `name` exactly, or null.
AccountProfile *find_profile(const std::string &name);
// Found, or a new profile with the defaults appended to the list.
AccountProfile *find_or_create_profile(const std::string &name);

// The account list in order (removed profiles included), copied under the lock.
std::vector<AccountProfile *> listed_profiles();

} // namespace gw

#endif
