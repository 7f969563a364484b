// Menu records built by the plug-in. Entries and targets come from new,
// their texts from malloc, so that any part of the plug-in can build a tree
// that free_menu_tree releases.
#include "engine/menu_tree.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/registry.h"
#include "hostapi/host_callbacks.h"
#include "platform/low_memory.h"

namespace gw {

namespace {
std::atomic<long> g_live_entries{0};
std::atomic<long> g_live_targets{0};

void free_entries(MenuEntry *entry, bool with_targets) {
    // Iterative along `next`, recursive only into submenus (one level deep
    // in practice), so a long list does not grow the stack.
    while (entry) {
        MenuEntry *next = entry->next;
        free_entries(entry->first_child, with_targets);
        std::free(entry->icon_name);
        std::free(entry->label);
        std::free(entry->text3);
        if (with_targets) free_menu_target(entry->target);
        if (platform::low_owns(entry))
            platform::low_free(entry);
        else
            delete entry;
        --g_live_entries;
        entry = next;
    }
}
} // namespace

MenuEntry *new_menu_entry() {
    ++g_live_entries;
    return new MenuEntry{};
}

MenuEntry *new_menu_item_entry() {
    static_assert(sizeof(MenuEntry) <= platform::kLowBlockSize);
    void *block = platform::low_alloc(sizeof(MenuEntry));
    if (!block) return nullptr;
    ++g_live_entries;
    return new (block) MenuEntry{};
}

MenuTarget *new_menu_target() {
    ++g_live_targets;
    return new MenuTarget{};
}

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

void free_menu_target(MenuTarget *target) {
    if (!target) return;
    std::free(target->name);
    std::free(target->section);
    delete target;
    --g_live_targets;
}

void free_menu_tree(MenuEntry *entry) { free_entries(entry, true); }

void free_menu_items(MenuEntry *entry) { free_entries(entry, false); }

MenuLedger menu_ledger() { return {g_live_entries.load(), g_live_targets.load()}; }

} // namespace gw
