#include "plugin/wiring.h"

#include <mutex>

#include "engine/engine_hooks.h"
#include "events/event_callback.h"
#include "hostapi/host_callbacks.h"
#include "requests/accounts_callback.h"
#include "requests/medium_callback.h"
#include "ui/menu_callback.h"
#include "ui/tray_alert.h"

namespace gw {

void wire_floors() {
    static std::once_flag once;
    std::call_once(once, [] {
        HostCallbackHandlers &handlers = host_callback_handlers();
        handlers.medium = &handle_medium_request;
        handlers.accounts = &handle_accounts_request;
        handlers.menu = &handle_menu_request;
        handlers.alert = &handle_alert_event;

        EngineHooks &hooks = engine_hooks();
        hooks.event_callback = &service_event_callback;
        hooks.reconnect_alert = &raise_reconnect_alert;
    });
}

} // namespace gw
