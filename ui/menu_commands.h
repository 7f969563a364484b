// Carrying out an item chosen from one of the plug-in's context menus.
#ifndef GW_UI_MENU_COMMANDS_H
#define GW_UI_MENU_COMMANDS_H

#include "hostapi/host_records.h"

namespace gw {

// "menu-select": the item's command for the object its target names. An
// object that is gone, or an unknown command, does nothing.
void run_menu_command(const MenuEntry *item);

} // namespace gw

#endif
