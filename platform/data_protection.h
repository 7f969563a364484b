// Per-user protection of a secret (the stored account passwords): what
// protect_for_user() returns only unprotect_for_user() run by the same user
// turns back into the secret, and a blob that was changed in any way is
// refused rather than decrypted into something else.
//
// Windows: the system's data-protection API bound to the current user, with a
// SHA-256 digest of the blob appended and checked before decryption (some
// implementations of that API accept a damaged blob).
// Natively: authenticated secret-key encryption (XSalsa20-Poly1305) with a
// random per-user key kept in a file of mode 0600 in `key_directory`,
// created on first use.
#ifndef GW_PLATFORM_DATA_PROTECTION_H
#define GW_PLATFORM_DATA_PROTECTION_H

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Name of the native key file inside `key_directory`.
extern const char kProtectionKeyFile[];

// `key_directory` ends with a separator (Windows ignores it). No value when
// the secret cannot be protected.
std::optional<std::vector<unsigned char>> protect_for_user(const std::string &secret,
                                                           const std::string &key_directory);

// No value when the blob is damaged, was made for another user or key, or
// the key cannot be read.
std::optional<std::string> unprotect_for_user(const std::vector<unsigned char> &blob,
                                              const std::string &key_directory);

} // namespace platform

#endif
