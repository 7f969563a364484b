// Converting the settings file's values to profile fields and back.
#ifndef GW_SETTINGS_SETTINGS_VALUES_H
#define GW_SETTINGS_SETTINGS_VALUES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/account_profile.h"
#include "text/decimal.h"

namespace gw {

// A value read as "Empty" leaves the field unchanged.
void read_string(const std::string &value, std::optional<std::string> &field);
void read_int(const std::string &value, int &field);
// Unsigned fields are written with "%d" or "%u": a negative number is the
// same 32 bits read back ("-1" is 4294967295).
void read_unsigned(const std::string &value, uint32_t &field);

// A section of the file that names no account (no user name, or the one
// that means "missing"): written back as it stood, after the accounts, so
// that nothing the file held is lost by a save.
struct KeptSection {
    std::vector<std::string> lines;
    bool operator==(const KeptSection &) const = default;
};

struct ReadAccount {
    AccountProfile *profile;
    // The last "password" value the file holds for the account, as stored.
    std::optional<std::string> stored_password;
};

struct SettingsContent {
    std::vector<ReadAccount> accounts; // one per profile, in the order first named
    std::vector<KeptSection> kept;
};

// Reads the file's text into profiles. `account(name)` finds or creates
// the profile of a user name; every field the file holds is set on it
// except the password, which is returned as stored.
//
// Every section but "[novell]" is looked at: those whose name begins with
// "profile" in the order of their number (then of the file; a gap in the
// numbering or a damaged number stops nothing), then any other section that
// names a user. A profile section without a user name is kept; other
// sections without one are not ours and are dropped.
SettingsContent
read_settings_text(std::string_view text,
                   const std::function<AccountProfile *(const std::string &)> &account);

// The whole file for `profiles` (the removed ones already left out) and the
// kept sections, with CR LF line ends. `protect` turns a password into its
// stored text; a password it cannot protect is left out rather than written
// in clear. A profile without a password writes back its unread one.
std::string
format_settings(const std::vector<AccountProfile> &profiles, const std::vector<KeptSection> &kept,
                const std::function<std::optional<std::string>(const std::string &)> &protect);

} // namespace gw

#endif
