// The account list. Every profile ever made lives in `g_store` until the
// process ends; `g_listed` is the account list proper, in creation order.
// "start" empties only the list, so a connection that still holds a profile
// from before keeps a valid object, and the same object is listed again when
// its user name comes back.
#include <memory>
#include <vector>

#include "settings/account_profile.h"
#include "settings/settings_file.h"

namespace gw {

namespace {
// Both guarded by profile_lock().
std::vector<std::unique_ptr<AccountProfile>> g_store;
std::vector<AccountProfile *> g_listed;

bool listed(const AccountProfile *p) {
    for (const AccountProfile *q : g_listed)
        if (q == p) return true;
    return false;
}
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
}

AccountProfile *find_profile(const std::string &name) {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    for (AccountProfile *p : g_listed)
        if (p->username == name) return p;
    return nullptr;
}

AccountProfile *find_or_create_profile(const std::string &name) {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    if (AccountProfile *p = find_profile(name)) return p;
    // A profile taken off the list at "start" comes back as the same object,
    // starting over from the defaults like a new one.
    for (auto &owned : g_store)
        if (owned->username == name && !listed(owned.get())) {
            *owned = AccountProfile{};
            owned->username = name;
            g_listed.push_back(owned.get());
            return owned.get();
        }
    auto fresh = std::make_unique<AccountProfile>();
    fresh->username = name;
    g_listed.push_back(fresh.get());
    g_store.push_back(std::move(fresh));
    return g_listed.back();
}

std::vector<AccountProfile *> listed_profiles() {
    std::lock_guard<std::recursive_mutex> lock(profile_lock());
    return g_listed;
}

} // namespace gw
