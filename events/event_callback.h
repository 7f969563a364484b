// The service library's event callback, registered with every login; the
// user data is the connection id.
#ifndef GW_EVENTS_EVENT_CALLBACK_H
#define GW_EVENTS_EVENT_CALLBACK_H

#include "engine/nmenv1.h"

namespace gw {

int NM_CALL service_event_callback(NMEVENT event, unsigned int type, int connection_id);

} // namespace gw

#endif
