// The accounts callback: the host's account list and account forms for this
// medium. Every event arrives on the host's thread.
#include "requests/accounts_callback.h"

#include <cstring>
#include <string>

#include "engine/connection_control.h"
#include "engine/dialog_hooks.h"
#include "engine/registry.h"
#include "hostapi/host_api.h"
#include "hostapi/host_record.h"
#include "platform/platform.h"
#include "requests/account_form.h"
#include "requests/account_removal.h"
#include "settings/language.h"
#include "settings/settings_file.h"

namespace gw {

namespace {

constexpr int kYes = 6;

// The host's account record as far as it reaches (all zero without one).
AccountRecord account_of(void *record) {
    using R = AccountRecord;
    return host_record_copy(static_cast<R *>(record), &R::user_name, &R::section,
                            &R::parent_window);
}

const char *account_name(void *record) { return account_of(record).user_name; }

int remove_account(void *record) {
    const char *name = account_name(record);
    if (!name) return 0;
    AccountProfile *profile = find_profile(name);
    if (!profile) return 0;
    if (ShowMessageBox(nullptr, platform::MB_YESNO_ | platform::MB_ICONWARNING_,
                       "textNoticeAccountRemove", "titleNotice") != kYes)
        return 1;
    host_send("accountsRemove", record);
    if (ConnectionPtr c = find_connection_by_user(profile_snapshot(*profile).username))
        drop_removed_connection(*c, nullptr, std::nullopt);
    with_profile(*profile, [](AccountProfile &p) { p.removed = 1; });
    return 0;
}

int open_preferences(void *record) {
    const AccountRecord rec = account_of(record);
    if (!rec.user_name) return 0;
    if (auto open = dialog_hooks().open_preferences) open(rec.user_name, rec.parent_window);
    return 0;
}

int disconnect_account(void *record) {
    const char *name = account_name(record);
    if (!name) return 0;
    if (ConnectionPtr c = find_connection_by_user(name)) user_disconnect(*c);
    return 0;
}

int connect_account(void *record) {
    const char *name = account_name(record);
    if (!name) return 0;
    AccountProfile *profile = find_profile(name);
    if (!profile) return 0;
    AccountProfile account = profile_snapshot(*profile);
    const char *missing = account.username.empty() ? "textErrorUsername"
                          : !account.password      ? "textErrorPassword"
                          : !account.server        ? "textErrorServer"
                          : !account.port          ? "textErrorPort"
                                                   : nullptr;
    if (missing) {
        ShowMessageBox(nullptr, 0, missing, "titleError");
        return 0;
    }
    const char *section = account_of(record).section;
    with_profile(*profile, [&](AccountProfile &p) {
        if (section)
            p.section = section;
        else
            p.section.reset();
    });
    if (ConnectionPtr c = find_connection_by_user(account.username))
        request_login(*c);
    else
        create_connection(account.username, account.password, account.server, account.port);
    return 0;
}

} // namespace

int GW_CDECL handle_accounts_request(int, int, char *event, void *record, void *user_data) {
    if (!event) return 0;
    try {
        if (std::strcmp(event, "accounts_remove") == 0) return remove_account(record);
        if (std::strcmp(event, "accounts_interfaceRequestFinish") == 0) {
            close_form();
            return 0;
        }
        if (std::strcmp(event, "accounts_interfaceRequest") == 0)
            return describe_form(static_cast<InterfaceRequest *>(record));
        if (std::strcmp(event, "accounts_preferences") == 0) return open_preferences(record);
        if (std::strcmp(event, "accounts_interfaceAdd") == 0)
            return add_from_form(static_cast<FormControl *>(record));
        if (std::strcmp(event, "accounts_interfaceUpdate") == 0)
            return update_from_form(static_cast<const char *>(user_data),
                                    static_cast<FormControl *>(record));
        if (std::strcmp(event, "accounts_disconnect") == 0) return disconnect_account(record);
        if (std::strcmp(event, "accounts_connect") == 0) return connect_account(record);
    } catch (...) {
        // Nothing may escape into the host; the request did nothing more.
    }
    return 0;
}

} // namespace gw
