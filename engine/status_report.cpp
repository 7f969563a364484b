// report_status: the one way the plug-in tells the host the state of an
// account and of its connection.
#include "engine/status_report.h"

#include "engine/account.h"
#include "engine/registry.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "platform/platform.h"

namespace gw {

namespace {
struct StatusWords {
    const char *connection; // "connectionUpdate"
    const char *account;    // "accountsUpdate", or none: not sent
};

StatusWords words_for(int code) {
    switch (code) {
    case 0:
        return {"online", "available"};
    case 1:
        return {"busy", "busy"};
    case 2:
    case 99:
        return {"away", "away"};
    case 12:
        return {"invisible", "invisible"};
    case -1:
        return {"offline", "offline"};
    default:
        return {"online", nullptr};
    }
}
} // namespace

void report_status(Connection &connection, int code) {
    AccountProfile account = account_snapshot(connection);
    // The accounts callback gets the account's user name back as its user
    // data: the profile's own string, which lives as long as the process.
    char *user_data = const_cast<char *>(connection.profile->username.c_str());
    after_registry_unlock([=, id = connection.id, user_name = connection.user_name,
                           menu = connection.menu] {
        StatusWords words = words_for(code);
        char *section = account.section ? const_cast<char *>(account.section->c_str()) : nullptr;
        if (words.account) {
            auto rec = make_record<AccountRecord>();
            rec.user_name = const_cast<char *>(account.username.c_str());
            rec.medium = medium_field();
            rec.status = const_cast<char *>(words.account);
            rec.section = section;
            rec.connected = code != -1 ? 1 : 0;
            rec.last_connect = account.last_connect;
            rec.icon = platform::load_icon(106, 16);
            rec.callback = &accounts_callback;
            rec.user_data = user_data;
            host_send("accountsUpdate", &rec);
            if (rec.icon) platform::destroy_icon(rec.icon);
        }
        auto rec = make_record<ConnectionRecord>();
        rec.medium = medium_field();
        rec.connection_id = id;
        rec.user_name = const_cast<char *>(user_name.c_str());
        rec.status = const_cast<char *>(words.connection);
        rec.section = section;
        rec.menu = menu;
        host_send("connectionUpdate", &rec);
    });
}

} // namespace gw
