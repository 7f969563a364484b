#include "ui/contact_dialogs.h"

#include <vector>

#include "engine/command_strings.h"
#include "engine/queue_command.h"
#include "engine/registry.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "hostapi/plugin_state.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "text/decimal.h"
#include "ui/dialog_layer.h"

namespace gw {

namespace {

// Rename dialog.
constexpr int kRenameName = 1004, kRenameSection = 1061, kRenameDisplay = 1003;
// Invite dialog.
constexpr int kInviteWindow = 1019, kInviteName = 1030;

Section section_of(const std::string &text) {
    if (text == "root" || text.empty()) return std::nullopt;
    return text;
}

void rename_ok(Window dialog) {
    std::string name = item_text(dialog, kRenameName);
    Section section = section_of(item_text(dialog, kRenameSection));
    std::string display = item_text(dialog, kRenameDisplay);
    if (display.empty()) {
        platform::message_box(nullptr, "Err", "Err", platform::MB_OK_, wide_character_mode());
        return;
    }
    std::string identity = "1:" + name + ":" + display;
    MenuEntry *menu = nullptr;
    {
        RegistryLock lock;
        ContactEntry *entry = find_section_contact(name, section);
        if (!entry) return destroy_dialog(dialog);
        entry->identity = identity;
        entry->set_display_name(display);
        menu = entry->menu;
    }
    auto rec = make_record<ContactListRecord>();
    rec.medium = medium_field();
    rec.connection_id = -1;
    rec.display_name = display.data();
    rec.name = name.data();
    std::string section_text = section.value_or("");
    rec.section = section ? section_text.data() : nullptr;
    rec.identity = identity.data();
    rec.display_name2 = display.data();
    rec.menu = menu;
    rec.callback = &medium_callback;
    host_send("contactlistUpdate", &rec);

    // Each connection of the section renames on its server, from the
    // display name it had.
    std::vector<std::pair<ConnectionPtr, std::string>> commands;
    for (const ConnectionPtr &c : connections()) {
        Section account = with_profile(*c->profile, [](AccountProfile &p) { return p.section; });
        if (!sections_equal(account, section)) continue;
        RegistryLock lock;
        ContactEntry *entry = find_contact(*c, name, section);
        if (!entry) continue;
        commands.emplace_back(c, "-7:" + escape_field(entry->display_name()) + ":" +
                                     escape_field(name));
        entry->set_display_name(display);
        entry->identity = identity;
    }
    for (auto &[connection, command] : commands)
        queue_command(*connection, std::move(command));
    destroy_dialog(dialog);
}

void invite_ok(Window dialog) {
    std::string window = item_text(dialog, kInviteWindow);
    std::string name = item_text(dialog, kInviteName);
    if (name.empty()) {
        ShowMessageBox(dialog, 0, "textErrorUsername", "titleError");
        return;
    }
    int window_id = 0, connection_id = 0;
    {
        RegistryLock lock;
        ConferenceEntry *entry = find_conference_by_window(decimal_int(window));
        if (!entry) return destroy_dialog(dialog);
        window_id = entry->window_id;
        connection_id = entry->connection_id;
    }
    ConnectionPtr connection = find_connection(connection_id);
    if (!connection) return destroy_dialog(dialog);
    queue_command(*connection, "-3:" + std::to_string(window_id) + ":" + escape_field(name));
    destroy_dialog(dialog);
}

} // namespace

void open_rename_dialog(const std::string &contact_name, const std::string &section,
                        const std::string &display_name) {
    Window dialog = create_dialog(102, nullptr, &ok_cancel_proc<rename_ok>);
    if (!dialog) return;
    set_item_text(dialog, kRenameName, contact_name);
    set_item_text(dialog, kRenameSection, section.empty() ? "root" : section);
    set_item_text(dialog, kRenameDisplay, display_name);
    window_api()->move(dialog, place_window(nullptr, dialog));
    show_window(dialog);
}

void open_invite_dialog(int32_t connection_id, int32_t window_id) {
    if (!find_connection(connection_id)) return;
    Window dialog = create_dialog(119, nullptr, &ok_cancel_proc<invite_ok>);
    if (!dialog) return;
    set_item_text(dialog, kInviteWindow, std::to_string(window_id));
    window_api()->move(dialog, place_window(nullptr, dialog));
    show_window(dialog);
}

} // namespace gw
