// The account list. Every profile ever made lives in `g_store` until the
// process ends; `g_listed` is the account list proper, in creation order.
// "start" empties only the list, so a connection that still holds a profile
// from before keeps a valid object, and the same object is listed again when
// its user name comes back.
#include <memory>
#include <unordered_map>
#include <vector>

#include "settings/account_profile.h"
#include "settings/settings_file.h"

namespace gw {

namespace {
// All guarded by profile_lock(). There is at most one profile per user name
// (a name that comes back is listed again as the same object), so both maps
// are keyed by the name; lookups stay constant time with many accounts.
std::unordered_map<std::string, std::unique_ptr<AccountProfile>> g_store;
std::vector<AccountProfile *> g_listed;
std::unordered_map<std::string, AccountProfile *> g_listed_by_name;
} // namespace

std::recursive_mutex &profile_lock() {
    static std::recursive_mutex m;
    return m;
}

AccountProfile profile_snapshot(const AccountProfile &profile) {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    return profile;
}

void reset_profiles_for_start() {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    g_listed.clear();
    g_listed_by_name.clear();
}

AccountProfile *find_profile(const std::string &name) {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    auto it = g_listed_by_name.find(name);
    return it == g_listed_by_name.end() ? nullptr : it->second;
}

// Every field back to its default except the user name, which is never
// written again: the host holds its text as the accounts callback's user
// data, and other threads may be reading it.
static void reset_to_defaults(AccountProfile &p) {
    const AccountProfile d;
    p.password = d.password;
    p.unread_password = d.unread_password;
    p.server = d.server;
    p.port = d.port;
    p.section = d.section;
    p.echoed_name = d.echoed_name;
    p.auto_connect = d.auto_connect;
    p.reconnect = d.reconnect;
    p.reconnect_attempts = d.reconnect_attempts;
    p.reconnect_seconds = d.reconnect_seconds;
    p.save_passwords = d.save_passwords;
    p.show_presence_lines = d.show_presence_lines;
    p.misc_flag = d.misc_flag;
    p.auto_status = d.auto_status;
    p.always_accept_conf = d.always_accept_conf;
    p.status_text = d.status_text;
    p.removed = d.removed;
    p.status = d.status;
    p.last_connect = d.last_connect;
}

AccountProfile *find_or_create_profile(const std::string &name) {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    if (AccountProfile *p = find_profile(name)) return p;
    // A profile taken off the list at "start" comes back as the same object,
    // starting over from the defaults like a new one.
    auto &owned = g_store[name];
    if (owned) {
        reset_to_defaults(*owned);
    } else {
        owned = std::make_unique<AccountProfile>();
        owned->username = name;
    }
    g_listed.push_back(owned.get());
    g_listed_by_name.emplace(name, owned.get());
    return owned.get();
}

std::vector<AccountProfile *> listed_profiles() {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    return g_listed;
}

} // namespace gw
