// Account profiles: the persisted settings of each account, and the
// settings file "novell.ini" that holds them.
#ifndef GW_SETTINGS_ACCOUNT_PROFILE_H
#define GW_SETTINGS_ACCOUNT_PROFILE_H

#include <cstdint>
#include <optional>
#include <string>

namespace gw {

// One account. Profiles are never freed while the plug-in is loaded, so a
// pointer to one stays valid. Fields are read by the worker and the service
// library's thread while the UI thread may change them: take profile_lock()
// around any read or change of the string fields.
struct AccountProfile {
    std::string username;
    std::optional<std::string> password;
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

} // namespace gw

#endif
