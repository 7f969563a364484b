// The callbacks the plug-in hands the host in its records. Each is a thin C
// entry point that passes the call to the handler an upper floor registered;
// without a handler the call is answered with the callback's neutral result
// (0). Records built on any floor carry these addresses, so no floor below
// the handlers needs to know them.
//
// Owner: the handler table is filled once on the host's thread before the
// plug-in starts (see plugin/wiring.h) and only read afterwards.
#ifndef GW_HOSTAPI_HOST_CALLBACKS_H
#define GW_HOSTAPI_HOST_CALLBACKS_H

#include "hostapi/host_records.h"

namespace gw {

struct HostCallbackHandlers {
    plugin_callback_fn medium = nullptr;       // every request the host makes of the medium
    plugin_callback_fn accounts = nullptr;     // the host's account list and account forms
    plugin_callback_fn menu = nullptr;         // the plug-in's context menus
    plugin_callback_fn alert = nullptr;        // tray alerts
    plugin_callback_fn section_enum = nullptr; // "enum_add" of a section enumeration
};

// The process-wide table.
HostCallbackHandlers &host_callback_handlers();

int GW_CDECL medium_callback(int a, int b, char *event, void *record, void *user_data);
int GW_CDECL accounts_callback(int a, int b, char *event, void *record, void *user_data);
int GW_CDECL menu_callback(int a, int b, char *event, void *record, void *user_data);
int GW_CDECL alert_callback(int a, int b, char *event, void *record, void *user_data);
int GW_CDECL section_enum_callback(int a, int b, char *event, void *record, void *user_data);

} // namespace gw

#endif
