#include "events/event_callback.h"

#include "events/event_handlers.h"
#include "hostapi/boundary.h"

namespace gw {

namespace {

using Handler = int (*)(NMEVENT, Connection &);

struct Route {
    unsigned type;
    Handler handler; // null: the type is known and ignored
};

constexpr Route kRoutes[] = {
    {101, nullptr},
    {102, on_undeliverable},
    {103, on_contact_status},
    {104, nullptr},
    {105, nullptr},
    {106, on_participant_joined},
    {107, on_participant_left},
    {108, on_message},
    {112, on_typing},
    {113, on_typing_stopped},
    {114, on_logged_in_elsewhere},
    {115, on_connection_lost},
    {117, on_conference_invitation},
    {118, on_participant_invited},
    {119, on_participant_declined},
    {120, on_connecting},
    {121, on_auto_reply},
};

int dispatch(NMEVENT event, unsigned type, Connection &connection) {
    for (const Route &route : kRoutes)
        if (route.type == type) return route.handler ? route.handler(event, connection) : 0;
    return on_unknown_event(type, connection);
}

} // namespace

int NM_CALL service_event_callback(NMEVENT event, unsigned int type, int connection_id) {
    return guarded("service_event_callback", 0, [&] {
        ConnectionPtr connection = find_connection(connection_id);
        // Events of a connection that is being taken down are dropped.
        if (!connection || connection->disconnect_requested.load() == 1) return 0;
        // The library may set the high word; only the low 16 bits are the type.
        return dispatch(event, type & 0xFFFFu, *connection);
    });
}

} // namespace gw
