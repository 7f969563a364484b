#include "ui/menu_commands.h"

#include <optional>
#include <string>

#include "engine/connection_control.h"
#include "engine/dialog_hooks.h"
#include "engine/registry.h"
#include "hostapi/host_api.h"
#include "ui/menu_items.h"

namespace gw {

namespace {

void connection_command(const MenuTarget &t) {
    ConnectionPtr c = find_connection(t.connection_id);
    if (!c) return;
    switch (t.command) {
    case kMenuDisconnect:
        user_disconnect(*c);
        break;
    case kMenuReconnect:
        user_reconnect(*c);
        break;
    case kMenuOnline:
        set_own_status(*c, 0);
        break;
    case kMenuBusy:
        set_own_status(*c, 1);
        break;
    case kMenuAway:
        set_own_status(*c, 2);
        break;
    case kMenuAppearOffline:
        set_own_status(*c, 12);
        break;
    default:
        break;
    }
}

void send_message(const MenuTarget &t) {
    if (!t.name) return;
    std::string name = t.name;
    auto rec = make_record<MessageRecord>();
    rec.medium = medium_field();
    rec.connection_id = -1;
    rec.name = name.data();
    rec.type = const_cast<char *>("outgoing_privateMessage");
    host_send("messageSend", &rec);
}

void rename_contact(const MenuTarget &t) {
    if (!t.name) return;
    Section section = t.section ? Section(t.section) : std::nullopt;
    std::string display;
    {
        RegistryLock lock;
        ContactEntry *record = find_section_contact(t.name, section);
        if (!record) return;
        display = record->display_name();
    }
    if (auto open = dialog_hooks().open_rename) open(t.name, section.value_or(""), display);
}

// The window's own conversation, named by its unique window name (two
// group windows of one connection share their title).
void invite(const MenuTarget &t) {
    if (!t.name || !find_connection(t.connection_id)) return;
    int window_id;
    {
        RegistryLock lock;
        ConferenceEntry *conv = find_conference_by_peer(t.connection_id, t.name);
        if (!conv) return;
        window_id = conv->window_id;
    }
    if (auto open = dialog_hooks().open_invite) open(t.connection_id, window_id);
}

} // namespace

void run_menu_command(const MenuEntry *item) {
    if (!item || !item->target) return;
    const MenuTarget &t = *item->target;
    switch (t.kind) {
    case MENU_TARGET_CONNECTION:
        connection_command(t);
        break;
    case MENU_TARGET_CONTACT:
        if (t.command == kMenuSendMessage) send_message(t);
        if (t.command == kMenuRename) rename_contact(t);
        break;
    case MENU_TARGET_WINDOW:
        if (t.command == kMenuInvite) invite(t);
        break;
    default:
        break;
    }
}

} // namespace gw
