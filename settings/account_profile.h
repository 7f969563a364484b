// Account profiles: the persisted settings of each account, and the
// settings file "novell.ini" that holds them.
#ifndef GW_SETTINGS_ACCOUNT_PROFILE_H
#define GW_SETTINGS_ACCOUNT_PROFILE_H

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace gw {

// One account. Profiles are never freed while the plug-in is loaded, so a
// pointer to one stays valid for the life of the process.
//
// Locking rule: profile_lock() guards the profile list and every field of
// every profile. The UI thread changes fields while the worker and the
// service library's thread read them, so every read or change of a field
// outside this folder goes through with_profile() or profile_snapshot()
// (or holds profile_lock() itself). Never call out (host_send, a host
// callback, the service library, a message box) while holding it: copy what
// you need, release, then call.
struct AccountProfile {
    std::string username;
    std::optional<std::string> password;
    // The stored text of a password that could not be turned back into the
    // password at start (its key missing for this run, say). While
    // `password` is unset it is written back unchanged, so that it reads
    // again once the key is back. Not shown, never used to log in.
    std::optional<std::string> unread_password;
    std::optional<std::string> server;
    std::optional<std::string> port;
    std::optional<std::string> section;
    std::optional<std::string> echoed_name;
    int auto_connect = 0;
    int reconnect = 1;
    unsigned reconnect_attempts = 1;
    unsigned reconnect_seconds = 5;
    int save_passwords = 1;
    int show_presence_lines = 1;
    int misc_flag = 1;
    int auto_status = 1;
    int always_accept_conf = 0;
    std::optional<std::string> status_text;
    int removed = 0;
    int status = 0;
    uint32_t last_connect = 0;
};

// The one lock of the profile list and of all profile fields. Recursive, so
// that a holder may still call find_profile() and the accessors below.
std::recursive_mutex &profile_lock();

// Runs `fn(profile)` with profile_lock() held and returns its result. Keep
// `fn` short and free of calls out of the plug-in.
template <typename Fn> decltype(auto) with_profile(AccountProfile &profile, Fn &&fn) {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    return std::forward<Fn>(fn)(profile);
}

// A copy of every field, taken under the lock: the safe way to read several
// fields (strings included) from any thread.
AccountProfile profile_snapshot(const AccountProfile &profile);

} // namespace gw

#endif
