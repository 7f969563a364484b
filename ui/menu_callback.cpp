// The menu callback: the host asks for a menu's items when it opens one,
// hands back the item chosen, then the item list ("menu-open-finish": the
// entries only) and, one by one, every item's target ("menu-destroy").
#include "ui/menu_callback.h"

#include <cstring>

#include "engine/registry.h"
#include "ui/menu_commands.h"
#include "ui/menu_items.h"

namespace gw {

int GW_CDECL handle_menu_request(int, int, char *event, void *record, void *user_data) {
    if (!event) return 0;
    try {
        if (std::strcmp(event, "menu-open") == 0) {
            MenuEntry *items = build_menu_items(static_cast<const MenuEntry *>(record));
            return static_cast<int>(reinterpret_cast<intptr_t>(items));
        }
        if (std::strcmp(event, "menu-select") == 0) {
            run_menu_command(static_cast<const MenuEntry *>(record));
        } else if (std::strcmp(event, "menu-open-finish") == 0) {
            free_menu_items(static_cast<MenuEntry *>(record));
        } else if (std::strcmp(event, "menu-destroy") == 0) {
            free_menu_target(static_cast<MenuTarget *>(user_data));
        }
    } catch (...) {
        // Nothing may escape into the host; the request did nothing more.
    }
    return 0;
}

} // namespace gw
