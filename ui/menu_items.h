// The items of the plug-in's context menus, built when the host opens one.
#ifndef GW_UI_MENU_ITEMS_H
#define GW_UI_MENU_ITEMS_H

#include "hostapi/host_records.h"

namespace gw {

// Command numbers carried by item targets.
enum MenuCommand {
    kMenuDisconnect = 4000,
    kMenuReconnect = 4001,
    kMenuAway = 4002,
    kMenuOnline = 4003,
    kMenuSendMessage = 4005,
    kMenuBusy = 4006,
    kMenuAppearOffline = 4007,
    kMenuInvite = 4009,
    kMenuRename = 4010,
};

// The item list for the object of `root` (a connection, contact or message
// window): its first entry, or null when there is no menu (no such object
// any more, or an unknown kind). Every item carries a new copy of the
// root's target with its command set.
MenuEntry *build_menu_items(const MenuEntry *root);

} // namespace gw

#endif
