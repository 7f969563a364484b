// Account and connection requests of the host's account list and
// connection list: the add-account form, removing, connecting, the
// preferences, and dropping or reconnecting connections.
#include <cstring>

#include "engine/connection_control.h"
#include "engine/dialog_hooks.h"
#include "engine/registry.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "hostapi/host_record.h"
#include "requests/account_removal.h"
#include "requests/medium_handlers.h"
#include "settings/language.h"
#include "settings/settings_file.h"

namespace gw {

int on_account_add(void *record) {
    auto *rec = static_cast<AccountRecord *>(record);
    // The host's form needs the callback written into the record.
    if (!rec || !has_field(rec, &AccountRecord::callback)) return 0;
    if (!rec->medium || std::strcmp(rec->medium, kMedium) != 0) return 0;
    rec->callback = &accounts_callback;
    host_send("accountsAddRequest", rec);
    return 0;
}

int on_account_remove(void *record) {
    auto *rec = static_cast<AccountRecord *>(record);
    if (!rec || !field_or(rec, &AccountRecord::user_name)) return 0;
    AccountProfile *profile = find_profile(rec->user_name);
    if (!profile) return 0;
    AccountProfile account = profile_snapshot(*profile);
    if (ConnectionPtr c = find_connection_by_user(account.username))
        drop_removed_connection(*c, "offline", account.section);
    host_send("accountsRemove", rec);
    with_profile(*profile, [](AccountProfile &p) { p.removed = 1; });
    return 0;
}

int on_account_connect(void *record) {
    auto *rec = static_cast<AccountRecord *>(record);
    if (!rec || !field_or(rec, &AccountRecord::user_name)) return 0;
    AccountProfile *profile = find_profile(rec->user_name);
    if (!profile) return 0;
    if (find_connection_by_user(rec->user_name)) {
        ShowMessageBox(nullptr, 0, "textErrorConnExist", "titleError");
        return 0;
    }
    AccountProfile account = profile_snapshot(*profile);
    create_connection(account.username, account.password, account.server, account.port);
    return 0;
}

int on_account_preferences(void *record) {
    auto *rec = static_cast<AccountRecord *>(record);
    if (!rec || !field_or(rec, &AccountRecord::user_name)) return 0;
    if (auto open = dialog_hooks().open_preferences)
        open(rec->user_name, field_or(rec, &AccountRecord::parent_window));
    return 0;
}

int on_connection_preferences(void *record) {
    auto *rec = static_cast<ConnectionRecord *>(record);
    if (!rec || !field_or(rec, &ConnectionRecord::user_name)) return 0;
    if (auto open = dialog_hooks().open_preferences) open(rec->user_name, nullptr);
    return 0;
}

int on_connection_remove(void *record) {
    auto *rec = static_cast<ConnectionRecord *>(record);
    if (!rec || !has_field(rec, &ConnectionRecord::connection_id)) return 0;
    ConnectionPtr c = find_connection(rec->connection_id);
    if (!c) return 0;
    take_contacts_offline(*c);
    PostInfoLine(c->id, -1, "infoDisconnected");
    change_flags(*c, FlagChange{.disconnect_requested = 1,
                                .remove_requested = 1,
                                .hold = 1,
                                .attempts = 0,
                                .login_requested = 0});
    return 0;
}

int on_global_disconnect(void *) {
    for (const ConnectionPtr &c : connections())
        user_disconnect(*c);
    return 0;
}

int on_global_reconnect(void *) {
    for (const ConnectionPtr &c : connections())
        request_login(*c);
    return 0;
}

} // namespace gw
