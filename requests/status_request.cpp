// "events_statusChange": the status the user picks in the host's status
// menu (or the host's idle detection picks), applied to every connection.
// Every status but "Available" becomes the service's away.
#include <optional>
#include <string>
#include <string_view>

#include "engine/registry.h"
#include "engine/service_library.h"
#include "engine/status_report.h"
#include "engine/user_handle.h"
#include "engine/worker.h"
#include "hostapi/host_record.h"
#include "requests/medium_handlers.h"
#include "settings/language.h"
#include "text/ascii_case.h"

namespace gw {

namespace {

struct Request {
    std::string name;
    const char *message; // may be null
    bool has_message;
    int automatic;
};

// An automatic change never ends an away state the user chose.
bool kept_by_user(const Request &r, const Connection &c, const AccountProfile &account) {
    return r.automatic == 1 && c.away == 1 && account.auto_status != 1;
}

void become_available(Connection &c, const Request &r, const AccountProfile &account) {
    if (kept_by_user(r, c, account) || c.away == 0) return;
    with_profile(*c.profile, [&](AccountProfile &p) { p.auto_status = r.automatic; });
    report_status(c, 0);
    PostInfoLine(c.id, -1, "infoStatusChange", {{"status", "online"}});
    {
        UserHandle user(c);
        nm().NMSetUserStatus(user.get(), 2, nullptr, nullptr);
    }
    with_profile(*c.profile, [](AccountProfile &p) {
        p.status = 0;
        p.status_text.reset();
    });
    c.away = 0;
    c.status_code = 0;
}

bool already(const Request &r, int status) {
    return (equal_ignoring_case(r.name, "Away") && status == 2) ||
           (equal_ignoring_case(r.name, "Busy") && status == 1) ||
           (equal_ignoring_case(r.name, "Invisible") && status == 12);
}

void become_away(Connection &c, const Request &r, const AccountProfile &account) {
    if (already(r, account.status) || kept_by_user(r, c, account)) return;
    with_profile(*c.profile, [&](AccountProfile &p) { p.auto_status = r.automatic; });
    report_status(c, 2);
    PostInfoLine(c.id, -1, "infoStatusChange", {{"status", "away"}});
    with_profile(*c.profile, [](AccountProfile &p) { p.status = 2; });
    c.away = 1;
    c.status_code = 2;
    bool with_message = r.has_message && r.message && *r.message;
    {
        UserHandle user(c);
        nm().NMSetUserStatus(user.get(), 4, r.message, with_message ? r.message : nullptr);
    }
    if (with_message)
        with_profile(*c.profile, [&](AccountProfile &p) { p.status_text = r.message; });
    else
        with_profile(*c.profile, [](AccountProfile &p) { p.status_text.reset(); });
}

} // namespace

int on_status_change(void *record) {
    if (!record) return 0;
    using R = StatusChangeRequest;
    const auto rec = host_record_copy(static_cast<R *>(record), &R::status_name, &R::message,
                                      &R::has_message, &R::automatic);
    if (!rec.status_name) return 0;
    Request r{rec.status_name, rec.message, rec.has_message != 0, rec.automatic};
    bool available = equal_ignoring_case(r.name, "Available");
    for (const ConnectionPtr &c : connections()) {
        AccountProfile account = profile_snapshot(*c->profile);
        if (available)
            become_available(*c, r, account);
        else
            become_away(*c, r, account);
    }
    return 0;
}

} // namespace gw
