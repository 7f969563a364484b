#include "events/event_callback.h"

namespace gw {

// Events are not handled yet: every event is accepted and dropped.
int NM_CALL service_event_callback(NMEVENT, unsigned int, int) { return 0; }

} // namespace gw
