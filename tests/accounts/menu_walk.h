// The host's handling of a context menu, for the tests: open it, find an
// item, choose it, and give everything back the way the host does.
#ifndef GW_TESTS_ACCOUNTS_MENU_WALK_H
#define GW_TESTS_ACCOUNTS_MENU_WALK_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/test_host.h"
#include "hostapi/host_callbacks.h"

namespace accountstest {

inline MenuEntry *open_menu(MenuEntry *root) {
    int result = gw::testing::TestHost::invoke(&gw::menu_callback, "menu-open", root);
    return reinterpret_cast<MenuEntry *>(static_cast<intptr_t>(result));
}

// Depth first, submenus included.
inline void walk(MenuEntry *e, std::vector<MenuEntry *> &out) {
    for (; e; e = e->next) {
        out.push_back(e);
        walk(e->first_child, out);
    }
}

inline MenuEntry *find_item(MenuEntry *items, int command) {
    std::vector<MenuEntry *> all;
    walk(items, all);
    for (MenuEntry *e : all)
        if (e->target && e->target->command == command) return e;
    return nullptr;
}

inline void choose(MenuEntry *item) {
    gw::testing::TestHost::invoke(&gw::menu_callback, "menu-select", item);
}

// "menu-open-finish" for the list, then "menu-destroy" for each target.
inline void give_back(MenuEntry *items) {
    std::vector<MenuEntry *> all;
    walk(items, all);
    std::vector<MenuTarget *> targets;
    for (MenuEntry *e : all)
        if (e->target) targets.push_back(e->target);
    gw::testing::TestHost::invoke(&gw::menu_callback, "menu-open-finish", items);
    for (MenuTarget *t : targets)
        gw::testing::TestHost::invoke(&gw::menu_callback, "menu-destroy", nullptr, t);
}

// Opens the menu, chooses the item of `command` (false when there is none)
// and gives the menu back.
inline bool run_command(MenuEntry *root, int command) {
    MenuEntry *items = open_menu(root);
    MenuEntry *item = find_item(items, command);
    if (item) choose(item);
    give_back(items);
    return item != nullptr;
}

} // namespace accountstest

#endif
