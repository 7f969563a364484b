// The handlers behind service_event_callback, one per event type. Each runs
// on the service library's thread with the event (valid only during the
// call) and the event's connection, and returns the callback's result.
#ifndef GW_EVENTS_EVENT_HANDLERS_H
#define GW_EVENTS_EVENT_HANDLERS_H

#include "engine/nmenv1.h"
#include "engine/registry.h"

namespace gw {

int on_undeliverable(NMEVENT event, Connection &connection);         // 102
int on_contact_status(NMEVENT event, Connection &connection);        // 103
int on_participant_joined(NMEVENT event, Connection &connection);    // 106
int on_participant_left(NMEVENT event, Connection &connection);      // 107
int on_message(NMEVENT event, Connection &connection);               // 108
int on_typing(NMEVENT event, Connection &connection);                // 112
int on_typing_stopped(NMEVENT event, Connection &connection);        // 113
int on_logged_in_elsewhere(NMEVENT event, Connection &connection);   // 114
int on_connection_lost(NMEVENT event, Connection &connection);       // 115
int on_conference_invitation(NMEVENT event, Connection &connection); // 117
int on_participant_invited(NMEVENT event, Connection &connection);   // 118
int on_participant_declined(NMEVENT event, Connection &connection);  // 119
int on_connecting(NMEVENT event, Connection &connection);            // 120
int on_auto_reply(NMEVENT event, Connection &connection);            // 121
// Every type without a handler of its own.
int on_unknown_event(unsigned type, Connection &connection);

} // namespace gw

#endif
