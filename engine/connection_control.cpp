#include "engine/connection_control.h"

#include <optional>
#include <string>

#include "engine/service_library.h"
#include "engine/status_report.h"
#include "engine/user_handle.h"
#include "engine/worker.h"
#include "settings/language.h"

namespace gw {

void user_disconnect(Connection &connection) {
    PostInfoLine(connection.id, -1, "infoDisconnected");
    take_contacts_offline(connection);
    change_flags(connection, FlagChange{.disconnect_requested = 1,
                                        .remove_requested = 0,
                                        .hold = 1,
                                        .attempts = 0,
                                        .login_requested = 0});
}

void request_login(Connection &connection) {
    {
        RegistryLock lock;
        connection.hold = 0;
        // A logged-out connection keeps its disconnect request until the
        // worker acts on it; without one the connection is online, waiting
        // for a retry or connecting, and needs no attempt of its own.
        if (connection.disconnect_requested) connection.login_requested = 1;
    }
    wake_worker();
}

void user_reconnect(Connection &connection) {
    if (connection.state == 1 && !connection.disconnect_requested) {
        PostInfoLine(connection.id, -1, "infoCycleConn");
        change_flags(connection, FlagChange{.disconnect_requested = 1, .remove_requested = 0});
        take_contacts_offline(connection);
    }
    request_login(connection);
}

namespace {
struct DirectStatus {
    int code;
    const char *word;    // the info line's status
    int service;         // NMSetUserStatus code
    const char *text;    // status text sent, or none
    const char *message; // automatic reply, also saved as the status text
};

constexpr DirectStatus kDirect[] = {
    {0, "online", 2, nullptr, nullptr},
    {1, "busy", 3, "Busy", "I am busy right now."},
    {2, "away", 4, "Away", "I am currently away."},
    {12, "invisible", 1, nullptr, nullptr},
};
} // namespace

void set_own_status(Connection &connection, int code) {
    const DirectStatus *status = nullptr;
    for (const DirectStatus &s : kDirect)
        if (s.code == code) status = &s;
    if (!status) return;
    report_status(connection, code);
    PostInfoLine(connection.id, -1, "infoStatusChange", {{"status", status->word}});
    {
        UserHandle user(connection);
        nm().NMSetUserStatus(user.get(), status->service, status->text, status->message);
    }
    with_profile(*connection.profile, [&](AccountProfile &p) {
        p.status = code;
        p.status_text =
            status->message ? std::optional<std::string>(status->message) : std::nullopt;
    });
    connection.away = code != 0 ? 1 : 0;
    connection.status_code = code;
}

} // namespace gw
