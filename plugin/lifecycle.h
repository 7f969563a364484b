// The lifecycle events the host sends through plugin_main.
#ifndef GW_PLUGIN_LIFECYCLE_H
#define GW_PLUGIN_LIFECYCLE_H

#include "hostapi/host_records.h"

namespace gw {

// Dispatches one event of plugin_main (name compared without regard to case).
int plugin_main_dispatch(const char *event, void *data);

} // namespace gw

#endif
