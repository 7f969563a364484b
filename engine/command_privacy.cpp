// The privacy-list commands -8 to -13, on the worker.
#include "engine/command_privacy.h"

#include <mutex>

#include "engine/command_strings.h"
#include "engine/commands.h"
#include "engine/registry.h"
#include "engine/service_library.h"
#include "settings/language.h"

namespace gw {

namespace {

std::mutex g_hooks_mutex;
PrivacyPageHooks g_hooks; // guarded by g_hooks_mutex

PrivacyPageHooks hooks() {
    std::lock_guard<std::mutex> lock(g_hooks_mutex);
    return g_hooks;
}

// Reads one of the two lists; false when the count cannot be read.
template <typename CountFn, typename EntryFn>
bool read_list(NMUSER user, CountFn count_fn, EntryFn entry_fn,
               std::vector<PrivacyLists::Entry> &out) {
    int count = 0;
    if (count_fn(user, &count) != 0) return false;
    for (int i = 0; i < count; ++i) {
        char id[1024] = {}, name[1024] = {};
        int extra = 0;
        if (entry_fn(user, i, id, sizeof id, name, sizeof name, &extra) != 0) continue;
        id[sizeof id - 1] = name[sizeof name - 1] = '\0';
        out.push_back({id, name});
    }
    return true;
}

bool read_privacy(Connection &connection) {
    PrivacyPageHooks h = hooks();
    if (!h.page_open || !h.deliver || !h.page_open()) return false;
    NMUSER user = connection.user.load();
    auto lists = std::make_unique<PrivacyLists>();
    lists->connection_id = connection.id;
    lists->default_text = Lookup("All other users");
    const ServiceApi &f = nm();
    int may = 0, deny = 0;
    if (f.NMCanModifyPrivacy(user, &may) != 0 || f.NMGetPrivacyDefaultDeny(user, &deny) != 0) {
        lists->failed = true;
    } else {
        lists->may_change = may != 0;
        lists->default_known = true;
        lists->default_deny = deny != 0;
        lists->failed =
            !read_list(user, f.NMGetPrivacyAllowedCount, f.NMGetPrivacyAllowedEntry,
                       lists->allowed) ||
            !read_list(user, f.NMGetPrivacyDeniedCount, f.NMGetPrivacyDeniedEntry, lists->denied);
    }
    bool ok = !lists->failed;
    h.deliver(std::move(lists));
    return ok;
}

} // namespace

void set_privacy_page_hooks(PrivacyPageHooks h) {
    std::lock_guard<std::mutex> lock(g_hooks_mutex);
    g_hooks = h;
}

bool execute_privacy_command(Connection &connection, int code, const std::string &rest) {
    if (code == -8) return read_privacy(connection);
    auto fields = split_field(rest);
    if (!fields) return false;
    std::string a = unescape_field(fields->first);
    std::string b = unescape_field(fields->second);
    NMUSER user = connection.user.load();
    const ServiceApi &f = nm();
    bool is_default = a == Lookup("All other users");
    switch (code) {
    case -9:
        if (is_default) return f.NMSetPrivacyDefaultDeny(user, 0) == 0;
        // Only a user who was blocked becomes allowed.
        if (f.NMRemovePrivacyDeniedEntry(user, a.c_str()) != 0) return false;
        return f.NMCreatePrivacyAllowedEntry(user, a.c_str(), b.c_str()) == 0;
    case -10:
        if (is_default) return f.NMSetPrivacyDefaultDeny(user, 1) == 0;
        if (f.NMRemovePrivacyAllowedEntry(user, a.c_str()) != 0) return false;
        return f.NMCreatePrivacyDeniedEntry(user, a.c_str(), b.c_str()) == 0;
    case -11:
        return f.NMCreatePrivacyAllowedEntry(user, a.c_str(), b.c_str()) == 0;
    case -12:
        return f.NMRemovePrivacyAllowedEntry(user, a.c_str()) == 0;
    case -13:
        return f.NMRemovePrivacyDeniedEntry(user, a.c_str()) == 0;
    default:
        return false;
    }
}

} // namespace gw
