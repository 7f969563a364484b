#include "requests/medium_callback.h"

#include "requests/medium_handlers.h"
#include "text/ascii_case.h"

namespace gw {

namespace {

// The record stays untyped so that handlers of different record types fit one table.
struct Route {
    const char *event;
    int (*handler)(void *record);
};

// Compared in this order, without regard to case; the first match runs.
constexpr Route kRoutes[] = {
    {"medium_accountAdd", on_account_add},
    {"medium_accountRemove", on_account_remove},
    {"medium_accountConnect", on_account_connect},
    {"medium_accountPreferences", on_account_preferences},
    {"medium_connectionPreferences", on_connection_preferences},
    {"medium_messageSend", on_message_send},
    {"medium_messageSendURL", on_message_send},
    {"medium_windowRequest", on_window_request},
    {"medium_windowClose", on_window_close},
    {"medium_connectionRemove", on_connection_remove},
    {"events_statusChange", on_status_change},
    {"edit_userIsTyping", on_user_typing},
    {"edit_userIsNotTyping", on_user_not_typing},
    {"medium_contactAdd", on_contact_add},
    {"medium_contactRemove", on_contact_remove},
    {"contact_defaultAction", on_contact_default_action},
    {"contact_tooltipRequest", on_tooltip_request},
    {"medium_connectionGlobalDisconnect", on_global_disconnect},
    {"medium_connectionGlobalReconnect", on_global_reconnect},
    {"medium_toolbarAction", on_toolbar_action},
    {"medium_contactWizardShow", on_contact_wizard_show},
    {"medium_contactWizardFinish", on_contact_wizard_finish},
    {"medium_contactWizardFinishRequest", on_contact_wizard_finish_request},
    {"medium_contactChange", on_contact_change},
    {"contact_displayNameChange", on_display_name_change},
};

} // namespace

int GW_CDECL handle_medium_request(int, int, char *event, void *record, void *) {
    if (!event) return 0;
    // Reached through medium_callback, which answers 0 for a request that fails.
    for (const Route &route : kRoutes)
        if (equal_ignoring_case(event, route.event)) return route.handler(record);
    return 0;
}

} // namespace gw
