// Menu records handed to the host: allocation, the root entry of a target
// and release of whole trees.
#ifndef GW_ENGINE_MENU_TREE_H
#define GW_ENGINE_MENU_TREE_H

#include <string>
#include <string_view>

#include "engine/section.h"
#include "hostapi/host_records.h"

namespace gw {

// Menu records and their texts are allocated with these, so that
// free_menu_tree can release trees built anywhere in the plug-in.
MenuEntry *new_menu_entry(); // zero-filled
// Zero-filled, at an address that fits the int result of "menu-open"; null
// when no such memory is left.
MenuEntry *new_menu_item_entry();
MenuTarget *new_menu_target(); // zero-filled
char *menu_string(std::string_view text);
// A root entry (kind 4, the menu callback) whose target has `target_kind`,
// `target_id`, a copy of `name` and of `section` (or none).
MenuEntry *new_root_menu(int target_kind, int target_id, const std::string &name,
                         const Section &section);
// Releases an entry, its children recursively and the entries following it
// in the same list, each with its texts and target.
void free_menu_tree(MenuEntry *entry);
// The same, leaving every entry's target alive: for item lists whose targets
// the host hands back one by one later.
void free_menu_items(MenuEntry *entry);
// Releases a target with its texts; null does nothing.
void free_menu_target(MenuTarget *target);
// Entries and targets made above and not yet released (a ledger for tests).
struct MenuLedger {
    long entries, targets;
};
MenuLedger menu_ledger();

} // namespace gw

#endif
