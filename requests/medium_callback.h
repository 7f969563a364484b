// The medium callback: every request the host makes of the medium.
#ifndef GW_REQUESTS_MEDIUM_CALLBACK_H
#define GW_REQUESTS_MEDIUM_CALLBACK_H

#include "hostapi/host_records.h"

namespace gw {

// The handler behind hostapi's medium_callback, registered at start.
int GW_CDECL handle_medium_request(int a, int b, char *event, void *record, void *user_data);

} // namespace gw

#endif
