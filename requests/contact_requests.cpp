// The host's changes to its contact list: a contact added, removed, moved
// to another group or renamed. The plug-in's entries change at once; the
// server learns of it through a command for every connection of the
// contact's section. Commands are queued whether the connection is online
// or not: they wait in its queue until the next login, so a change made
// while an account is offline still reaches that account's server.
//
// Connections are walked in registry order; one whose list lacks the
// contact is skipped, and the walk goes on with the next, so that every
// account of the section gets the change.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/account.h"
#include "engine/command_strings.h"
#include "hostapi/host_record.h"
#include "requests/contact_record.h"
#include "requests/medium_handlers.h"
#include "settings/language.h"

namespace gw {

namespace {

struct ContactIds {
    std::string user_id, display_name;
};

// The user id and display name of a contact to add: an identity string
// ("1:<user id>:<display name>", cut at its last colon) wins over the
// contact name.
std::optional<ContactIds> ids_to_add(const ContactListRecord &rec) {
    if (rec.identity) {
        std::string rest = rec.identity;
        if (rest.size() < 2) return std::nullopt;
        rest.erase(0, 2);
        size_t colon = rest.rfind(':');
        if (colon == std::string::npos) return std::nullopt;
        ContactIds ids{rest.substr(0, colon), rest.substr(colon + 1)};
        if (ids.user_id.empty()) return std::nullopt;
        return ids;
    }
    if (!rec.name || !*rec.name) return std::nullopt;
    return ContactIds{rec.name, rec.name};
}

// A contact's server commands name it by its user id: the service finds a
// contact by user id whatever display name it holds, while a display name
// is neither unique nor the same on every server while commands wait.
std::string command(int code, const std::string &first, const std::string &user_id) {
    return std::to_string(code) + ":" + escape_field(first) + ":" + escape_field(user_id);
}

bool accepts_medium(const char *medium) { return !medium || is_own_medium(medium); }

// The menus of removed contacts. The worker may be about to hand one to the
// host with an update it worked out just before the removal, so they are
// not freed while the plug-in's code is loaded.
class RetiredMenus {
  public:
    ~RetiredMenus() {
        for (MenuEntry *menu : menus_)
            free_menu_tree(menu);
    }
    void keep(MenuEntry *menu) {
        if (!menu) return;
        std::lock_guard<std::mutex> lock(mutex_);
        menus_.push_back(menu);
    }

  private:
    std::mutex mutex_;
    std::vector<MenuEntry *> menus_; // guarded by mutex_
};

RetiredMenus &retired_menus() {
    static RetiredMenus menus;
    return menus;
}

} // namespace

int on_contact_add(void *record) {
    if (!record) return 0;
    const auto whole = read_contact_record(static_cast<ContactListRecord *>(record));
    const ContactListRecord *rec = &whole;
    if (!is_own_medium(rec->medium)) return 0;
    std::optional<ContactIds> ids = ids_to_add(*rec);
    if (!ids) return 0;
    const std::string &user_id = ids->user_id;
    const Section section = record_section(rec->section);
    const std::string display =
        rec->display_name && *rec->display_name ? rec->display_name : user_id;
    const std::string identity = contact_identity(user_id, ids->display_name);
    const std::optional<std::string> group = first_group(rec->groups);
    // The folder a new server entry goes into when the host names no group.
    const std::string server_group = group ? *group : Lookup("Contacts");

    std::vector<ConnectionPtr> targets = section_connections(section);
    std::optional<SectionContactUpdate> announce;
    PendingCommands commands;
    {
        RegistryLock lock;
        if (!find_section_contact(user_id, section)) {
            ContactEntry *entry =
                add_section_contact(user_id, display, group.value_or("root"), identity, section);
            entry->menu = new_root_menu(MENU_TARGET_CONTACT, -1, user_id, section);
            announce =
                SectionContactUpdate{0, display, user_id, identity, section, 10, entry->menu};
        }
        for (const ConnectionPtr &c : targets) {
            // Already on this account's list: its server has it, or an add
            // is waiting in the queue. A second add would only fail there.
            if (find_contact(*c, user_id, section)) continue;
            Section account = account_section(*c);
            if (c->state.load() == 1)
                add_contact(*c, server_group, user_id, display, identity, account);
            else
                add_contact(*c, server_group, user_id, user_id, contact_identity(user_id, user_id),
                            account);
            commands.add(c, command(-4, server_group, user_id));
        }
    }
    if (announce) send_section_contact_update(*announce);
    commands.queue_all();
    return 0;
}

int on_contact_remove(void *record) {
    if (!record) return 0;
    const auto whole = read_contact_record(static_cast<ContactListRecord *>(record));
    const ContactListRecord *rec = &whole;
    if (!is_own_medium(rec->medium) || !rec->name) return 0;
    const std::string name = rec->name;
    const Section section = record_section(rec->section);
    std::vector<ConnectionPtr> targets = section_connections(section);
    PendingCommands commands;
    {
        RegistryLock lock;
        if (ContactEntry *entry = find_section_contact(name, section)) {
            retired_menus().keep(entry->menu);
            entry->menu = nullptr;
            remove_section_contact(entry);
        }
        for (const ConnectionPtr &c : targets) {
            ContactEntry *entry = find_contact(*c, name, section);
            if (!entry) continue;
            commands.add(c, command(-5, entry->group.value_or("root"), entry->name));
            remove_contact(*c, entry);
        }
    }
    commands.queue_all();
    return 0;
}

int on_contact_change(void *record) {
    if (!record) return 0;
    const auto req = host_record_copy(static_cast<ContactChangeRequest *>(record),
                                      &ContactChangeRequest::contact, &ContactChangeRequest::group);
    if (!req.contact) return 0;
    const auto rec = read_contact_record(req.contact);
    if (!rec.name || !accepts_medium(rec.medium)) return 0;
    const std::string name = rec.name;
    const Section section = record_section(rec.section);
    const std::string group = first_group(req.group).value_or("root");
    std::vector<ConnectionPtr> targets = section_connections(section);
    PendingCommands commands;
    {
        RegistryLock lock;
        ContactEntry *record_entry = find_section_contact(name, section);
        if (!record_entry) return 0;
        record_entry->group = group;
        for (const ConnectionPtr &c : targets) {
            ContactEntry *entry = find_contact(*c, name, section);
            if (!entry) continue;
            entry->group = group;
            commands.add(c, command(-6, group, entry->name));
        }
    }
    commands.queue_all();
    return 0;
}

int on_display_name_change(void *record) {
    if (!record) return 0;
    const auto whole = read_contact_record(static_cast<ContactListRecord *>(record));
    const ContactListRecord *rec = &whole;
    if (!rec->name || !rec->display_name || !*rec->display_name) return 0;
    if (!accepts_medium(rec->medium)) return 0;
    const std::string name = rec->name;
    const std::string display = rec->display_name;
    const Section section = record_section(rec->section);
    const std::string identity = contact_identity(name, display);
    std::vector<ConnectionPtr> targets = section_connections(section);
    SectionContactUpdate update;
    PendingCommands commands;
    {
        RegistryLock lock;
        ContactEntry *record_entry = find_section_contact(name, section);
        if (!record_entry) return 0;
        record_entry->set_display_name(display);
        record_entry->identity = identity;
        update = SectionContactUpdate{-1,      display, record_entry->name, identity,
                                      section, 0,       record_entry->menu};
        for (const ConnectionPtr &c : targets) {
            ContactEntry *entry = find_contact(*c, name, section);
            if (!entry) continue;
            // The server finds the contact under the name it had so far.
            commands.add(c, "-7:" + escape_field(entry->display_name()) + ":" +
                                escape_field(entry->name));
            entry->set_display_name(display);
            entry->identity = identity;
        }
    }
    send_section_contact_update(update);
    commands.queue_all();
    return 0;
}

} // namespace gw
