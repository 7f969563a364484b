#include "hostapi/host_callbacks.h"

#include "hostapi/boundary.h"

namespace gw {

namespace {

HostCallbackHandlers g_handlers;

// Every callback answers 0 when it has nothing to say or fails.
int pass(const char *name, plugin_callback_fn handler, int a, int b, char *event, void *record,
         void *user_data) {
    if (!handler) return 0;
    return guarded(name, 0, [&] { return handler(a, b, event, record, user_data); });
}

} // namespace

HostCallbackHandlers &host_callback_handlers() { return g_handlers; }

int GW_CDECL medium_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass("medium_callback", g_handlers.medium, a, b, event, record, user_data);
}

int GW_CDECL accounts_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass("accounts_callback", g_handlers.accounts, a, b, event, record, user_data);
}

int GW_CDECL menu_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass("menu_callback", g_handlers.menu, a, b, event, record, user_data);
}

int GW_CDECL alert_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass("alert_callback", g_handlers.alert, a, b, event, record, user_data);
}

int GW_CDECL section_enum_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass("section_enum_callback", g_handlers.section_enum, a, b, event, record, user_data);
}

} // namespace gw
