#include "ui/tray_alert.h"

#include <cstdlib>
#include <cstring>

#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "settings/language.h"
#include "text/escape.h"

namespace gw {

int raise_tray_alert(const char *identifier, const char *text, char *user_data) {
    auto rec = make_zeroed<AlertRecord>();
    // The casts only fit the record's non-const fields; nothing here writes through them.
    rec.text = const_cast<char *>(text);
    rec.identifier = const_cast<char *>(identifier);
    rec.flag = 1;
    rec.callback = &alert_callback;
    rec.user_data = user_data;
    return host_send("systraySetAlert", &rec);
}

char *alert_user_data(const std::string &text) {
    // Uses malloc because alert_callback releases with free; the extra byte holds the terminator,
    // so "12" takes three. A failed allocation yields null, which free accepts.
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

int GW_CDECL handle_alert_event(int, int, char *event, void *, void *user_data) {
    // The user data lives exactly as long as the alert: freed when the host
    // destroys it, and by nothing else.
    if (event && std::strcmp(event, "alert_destroy") == 0) std::free(user_data);
    return 0;
}

void raise_reconnect_alert(int connection_id) {
    // Escaping follows formatting, so the substituted medium name is escaped too.
    std::string text = html_escape(FormatText("systrayStatus", {{"medium", kMediumDisplayName}}));
    raise_tray_alert("novell-systray-status", text.c_str(),
                     alert_user_data(std::to_string(connection_id)));
}

} // namespace gw
