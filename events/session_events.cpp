// Events about the session itself: logged off elsewhere (114), connection
// lost (115), connecting (120), and the types nobody handles.
#include <cstdio>
#include <string>

#include "events/event_handlers.h"
#include "hostapi/host_api.h"
#include "settings/language.h"

namespace gw {

int on_logged_in_elsewhere(NMEVENT, Connection &connection) {
    PostInfoLine(connection.id, -1, "infoLoggedoffOtherAcct");
    take_contacts_offline(connection);
    // Logged out and kept offline: the other login wins.
    change_flags(connection,
                 {.disconnect_requested = 1, .remove_requested = 0, .hold = 1, .attempts = 0});
    return 0;
}

int on_connection_lost(NMEVENT, Connection &connection) {
    if (connection.disconnect_requested.load() != 0) return 0;
    PostInfoLine(connection.id, -1, "infoDisconnected");
    take_contacts_offline(connection);
    bool reconnect =
        with_profile(*connection.profile, [](AccountProfile &p) { return p.reconnect; });
    if (reconnect)
        change_flags(connection, {.disconnect_requested = 1, .remove_requested = 0, .hold = 0});
    else
        change_flags(connection,
                     {.disconnect_requested = 1, .remove_requested = 0, .hold = 1, .attempts = 0});
    return 0;
}

int on_connecting(NMEVENT, Connection &connection) {
    std::string server = with_profile(
        *connection.profile, [](AccountProfile &p) { return p.server.value_or(std::string()); });
    PostInfoLine(connection.id, -1, "infoConnecting", {{"servername", server}});
    return 0;
}

int on_unknown_event(unsigned type, Connection &connection) {
    // Neither localised nor escaped: a line for whoever debugs the service.
    char text[4096];
    std::snprintf(text, sizeof text, "Unknown callback type %d.", static_cast<int>(type));
    auto rec = make_record<MessageRecord>();
    rec.medium = medium_field();
    rec.connection_id = connection.id;
    rec.type = const_cast<char *>("information_standard");
    rec.text = text;
    rec.window_name = const_cast<char *>("status");
    host_send("messageReceive", &rec);
    return 0;
}

} // namespace gw
