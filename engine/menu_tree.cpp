// Menu records built by the plug-in. Entries and targets come from new,
// their texts from malloc, so that any part of the plug-in can build a tree
// that free_menu_tree releases.
#include <cstdlib>
#include <cstring>

#include "engine/registry.h"
#include "hostapi/host_callbacks.h"

namespace gw {

MenuEntry *new_menu_entry() { return new MenuEntry{}; }

MenuTarget *new_menu_target() { return new MenuTarget{}; }

char *menu_string(std::string_view text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

MenuEntry *new_root_menu(int target_kind, int target_id, const std::string &name,
                         const Section &section) {
    MenuEntry *root = new_menu_entry();
    root->kind = MENU_KIND_ROOT;
    root->callback = &menu_callback;
    MenuTarget *target = new_menu_target();
    target->kind = target_kind;
    target->command = 0;
    target->connection_id = target_id;
    target->name = menu_string(name);
    target->section = section ? menu_string(*section) : nullptr;
    root->target = target;
    return root;
}

void free_menu_tree(MenuEntry *entry) {
    // Iterative along `next`, recursive only into submenus (one level deep
    // in practice), so a long list does not grow the stack.
    while (entry) {
        MenuEntry *next = entry->next;
        free_menu_tree(entry->first_child);
        std::free(entry->icon_name);
        std::free(entry->label);
        std::free(entry->text3);
        if (MenuTarget *t = entry->target) {
            std::free(t->name);
            std::free(t->section);
            delete t;
        }
        delete entry;
        entry = next;
    }
}

} // namespace gw
