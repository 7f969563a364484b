#include "ui/menu_items.h"

#include <string>

#include "engine/registry.h"
#include "hostapi/host_callbacks.h"
#include "settings/language.h"

namespace gw {

namespace {

// Appends entries at the end of a list. When an entry could not be made
// (null) the list is given up whole: released, targets included, on
// destruction, unless taken.
class ItemList {
  public:
    ItemList() = default;
    ItemList(const ItemList &) = delete;
    ItemList &operator=(const ItemList &) = delete;
    ~ItemList() { free_menu_tree(first_); }

    bool ok() const { return ok_; }
    void append(MenuEntry *entry) {
        if (!entry) {
            ok_ = false;
            return;
        }
        (last_ ? last_->next : first_) = entry;
        last_ = entry;
    }
    MenuEntry *take() {
        MenuEntry *first = ok_ ? first_ : nullptr;
        if (ok_) first_ = nullptr;
        return first;
    }

  private:
    MenuEntry *first_ = nullptr;
    MenuEntry *last_ = nullptr;
    bool ok_ = true;
};

MenuEntry *new_entry(int kind, const char *label_key, const char *icon) {
    MenuEntry *entry = new_menu_item_entry();
    if (!entry) return nullptr;
    entry->item_marker = -1;
    entry->kind = kind;
    if (label_key) entry->label = menu_string(Lookup(label_key));
    if (icon) entry->icon_name = menu_string(icon);
    return entry;
}

MenuEntry *new_item(const MenuTarget &root, const char *label_key, const char *icon, int command) {
    MenuEntry *entry = new_entry(MENU_KIND_ITEM, label_key, icon);
    if (!entry) return nullptr;
    entry->callback = &menu_callback;
    MenuTarget *target = new_menu_target();
    target->kind = root.kind;
    target->command = command;
    target->connection_id = root.connection_id;
    target->name = root.name ? menu_string(root.name) : nullptr;
    target->section = root.section ? menu_string(root.section) : nullptr;
    entry->target = target;
    return entry;
}

Section section_of(const MenuTarget &t) { return t.section ? Section(t.section) : std::nullopt; }

MenuEntry *connection_items(const MenuTarget &t) {
    ConnectionPtr c = find_connection(t.connection_id);
    if (!c) return nullptr;
    const int code = c->status_code;
    auto icon = [code](int shown) { return code == shown ? "check" : "aim-setaway"; };
    ItemList items;
    items.append(new_item(t, "Disconnect", "aim-disconnect", kMenuDisconnect));
    items.append(new_item(t, "Reconnect", "aim-reconnect", kMenuReconnect));
    ItemList status;
    status.append(new_item(t, "Online", icon(0), kMenuOnline));
    status.append(new_item(t, "Busy", icon(1), kMenuBusy));
    status.append(new_item(t, "Away", icon(2), kMenuAway));
    status.append(new_item(t, "Appear Offline", icon(12), kMenuAppearOffline));
    MenuEntry *header = new_entry(MENU_KIND_SUBMENU, "Set Status", "aim-setstatus");
    if (header && status.ok())
        header->first_child = status.take();
    else
        items.append(nullptr);
    items.append(header);
    return items.take();
}

MenuEntry *contact_items(const MenuTarget &t) {
    if (!t.name) return nullptr;
    {
        RegistryLock lock;
        if (!find_section_contact(t.name, section_of(t))) return nullptr;
    }
    ItemList items;
    items.append(new_item(t, "Send Message...", "aim-sendmessage", kMenuSendMessage));
    items.append(new_entry(MENU_KIND_SEPARATOR, nullptr, nullptr));
    items.append(new_item(t, "Rename Contact...", "aim-renamecontact", kMenuRename));
    return items.take();
}

MenuEntry *window_items(const MenuTarget &t) {
    if (!t.name) return nullptr;
    {
        RegistryLock lock;
        if (!find_conference_by_peer(t.connection_id, t.name)) return nullptr;
    }
    return new_item(t, "Invite User to Conversation...", "msn-invite", kMenuInvite);
}

} // namespace

MenuEntry *build_menu_items(const MenuEntry *root) {
    if (!root || !root->target) return nullptr;
    const MenuTarget &t = *root->target;
    switch (t.kind) {
    case MENU_TARGET_CONNECTION:
        return connection_items(t);
    case MENU_TARGET_CONTACT:
        return contact_items(t);
    case MENU_TARGET_WINDOW:
        return window_items(t);
    default:
        return nullptr;
    }
}

} // namespace gw
