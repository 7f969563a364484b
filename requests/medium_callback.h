// The medium callback: every request the host makes of the medium.
#ifndef GW_REQUESTS_MEDIUM_CALLBACK_H
#define GW_REQUESTS_MEDIUM_CALLBACK_H

#include "plugin/host_records.h"

namespace gw {

int GW_CDECL medium_callback(int a, int b, char *event, void *record, void *user_data);

} // namespace gw

#endif
