// How an account password is kept in the settings file: protected for the
// current user (platform/data_protection.h) and written as printable text
// behind a fixed prefix, so that the clear-text passwords of older files can
// be told apart and still be read.
#ifndef GW_SETTINGS_PASSWORD_STORE_H
#define GW_SETTINGS_PASSWORD_STORE_H

#include <optional>
#include <string>
#include <vector>

namespace gw {

// Every protected value starts with this; what follows is base64. An older
// clear-text password that happens to start with it is taken as protected
// (and, not decoding, refused).
extern const char kProtectedPasswordPrefix[];

// The text to store for `password`, or no value when it cannot be protected.
std::optional<std::string> protect_password(const std::string &password,
                                            const std::string &key_directory);

struct StoredPassword {
    enum Kind { ClearText, Protected, Unreadable } kind;
    std::optional<std::string> password; // set unless Unreadable
};
// Reads a stored value: clear text of an older file, a protected value that
// decodes, or one that does not (damaged, another user's or another key's).
StoredPassword read_stored_password(const std::string &value, const std::string &key_directory);

// Standard base64 with padding; decoding refuses anything malformed.
std::string base64_encode(const std::vector<unsigned char> &bytes);
std::optional<std::vector<unsigned char>> base64_decode(const std::string &text);

} // namespace gw

#endif
