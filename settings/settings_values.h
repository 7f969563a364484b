// Converting the settings file's values to profile fields and back.
#ifndef GW_SETTINGS_SETTINGS_VALUES_H
#define GW_SETTINGS_SETTINGS_VALUES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/account_profile.h"

namespace gw {

// The decimal value of `text` as the C library reads it: leading blanks, an
// optional sign, then digits up to the first non-digit; no digits give 0.
// Saturates instead of overflowing.
int64_t decimal_value(const std::string &text);

// A value read as "Empty" leaves the field unchanged.
void read_string(const std::string &value, std::optional<std::string> &field);
void read_int(const std::string &value, int &field);
// Unsigned fields are written with "%d" or "%u": a negative number is the
// same 32 bits read back ("-1" is 4294967295).
void read_unsigned(const std::string &value, uint32_t &field);

// The whole file for `profiles` (the removed ones already left out), with
// CR LF line ends. `protect` turns a password into its stored text; a
// password it cannot protect is left out rather than written in clear.
std::string
format_settings(const std::vector<AccountProfile> &profiles,
                const std::function<std::optional<std::string>(const std::string &)> &protect);

} // namespace gw

#endif
