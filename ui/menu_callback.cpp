#include "ui/menu_callback.h"

#include <cstdlib>
#include <cstring>

namespace gw {

// The connection and contact menus are not built yet. What already works is
// the end of a menu target's life: the host hands back every target it was
// given ("menu-destroy"), and the target is freed with its texts.
int GW_CDECL handle_menu_request(int, int, char *event, void *, void *user_data) {
    if (!event || std::strcmp(event, "menu-destroy") != 0) return 0;
    auto *target = static_cast<MenuTarget *>(user_data);
    if (!target) return 0;
    std::free(target->name);
    std::free(target->section);
    delete target;
    return 0;
}

} // namespace gw
