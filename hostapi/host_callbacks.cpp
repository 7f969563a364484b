#include "hostapi/host_callbacks.h"

namespace gw {

namespace {

HostCallbackHandlers g_handlers;

int pass(plugin_callback_fn handler, int a, int b, char *event, void *record, void *user_data) {
    return handler ? handler(a, b, event, record, user_data) : 0;
}

} // namespace

HostCallbackHandlers &host_callback_handlers() { return g_handlers; }

int GW_CDECL medium_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass(g_handlers.medium, a, b, event, record, user_data);
}

int GW_CDECL accounts_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass(g_handlers.accounts, a, b, event, record, user_data);
}

int GW_CDECL menu_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass(g_handlers.menu, a, b, event, record, user_data);
}

int GW_CDECL alert_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass(g_handlers.alert, a, b, event, record, user_data);
}

int GW_CDECL section_enum_callback(int a, int b, char *event, void *record, void *user_data) {
    return pass(g_handlers.section_enum, a, b, event, record, user_data);
}

} // namespace gw
