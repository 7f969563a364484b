// The contact-list import after login, and the publication of a contact's
// presence that the import shares with the add-contact command.
#include "engine/contact_import.h"

#include <vector>

#include "engine/account.h"
#include "engine/service_library.h"
#include "platform/platform.h"
#include "plugin/host_api.h"
#include "requests/medium_callback.h"
#include "settings/language.h"

namespace gw {

namespace {

constexpr int kTextSize = 1024;

// A zero-filled buffer, so that a getter that fails leaves an empty text.
struct TextBuffer {
    char data[kTextSize] = {};
    std::string str() const { return std::string(data); }
};

// The host's group list for an entry: none for the root folder.
bool has_group_list(const std::optional<std::string> &group) {
    return group && *group != "root";
}

struct HostUpdate {
    const char *status;
    int level;
};

struct InfoLine {
    const char *key;
    bool with_reason;
};

} // namespace

void publish_presence(Connection &connection, ContactEntry &entry, ContactEntry &record,
                      int status_code, const std::string &time_text,
                      const std::optional<std::string> &group) {
    RegistryLock lock;
    const bool has_reason = entry.status_text && !entry.status_text->empty();
    std::vector<InfoLine> lines;
    std::vector<HostUpdate> updates;
    auto second = [&](const char *word, const char *reason_key, const char *plain_key) {
        lines.push_back({"infoContactOnline", false});
        lines.push_back(has_reason ? InfoLine{reason_key, true} : InfoLine{plain_key, false});
        updates.push_back({"online", 10});
        updates.push_back({word, 5});
        entry.online = 1;
        entry.away = 1;
    };
    if (status_code == 0 || status_code == 1) {
        updates.push_back({"offline", 0});
        entry.online = 0;
        entry.away = 0;
    } else if (status_code == 2) {
        lines.push_back({"infoContactOnline", false});
        updates.push_back({"online", 10});
        entry.online = 1;
        entry.away = 0;
    } else if (status_code == 3) {
        second("busy", "infoContactAwayReason", "infoContactAway");
    } else if (status_code == 5) {
        second("idle", "infoContactIdleReason", "infoContactIdle");
    } else {
        // 4, and every code above 5 (and any other the service may send).
        second("away", "infoContactAwayReason", "infoContactAway");
    }

    AccountProfile account = account_snapshot(connection);
    if (!account.show_presence_lines) lines.clear();
    after_registry_unlock([id = connection.id, display = entry.display_name(), name = entry.name,
                           identity = entry.identity, reason = entry.status_text.value_or(""),
                           section = account.section, menu = record.menu, group, lines, updates,
                           time_text] {
        for (const InfoLine &line : lines) {
            if (line.with_reason)
                PostInfoLine(id, -1, line.key,
                             {{"username", display}, {"reason", reason}, {"time", time_text}});
            else
                PostInfoLine(id, -1, line.key, {{"username", display}, {"time", time_text}});
        }
        GroupNode node{};
        node.record_size = sizeof node;
        node.name = group ? const_cast<char *>(group->c_str()) : nullptr;
        for (const HostUpdate &u : updates) {
            auto rec = make_record<ContactListRecord>();
            rec.medium = medium_field();
            rec.connection_id = id;
            rec.display_name = const_cast<char *>(display.c_str());
            rec.name = const_cast<char *>(name.c_str());
            rec.status = const_cast<char *>(u.status);
            rec.section = section ? const_cast<char *>(section->c_str()) : nullptr;
            rec.identity = const_cast<char *>(identity.c_str());
            rec.display_name2 = const_cast<char *>(display.c_str());
            rec.level = u.level;
            rec.groups = has_group_list(group) ? &node : nullptr;
            rec.menu = menu;
            rec.callback = &medium_callback;
            host_send("contactlistUpdate", &rec);
        }
    });
}

int import_folder_contact(Connection &connection, NMFOLDER folder, int index, bool is_root) {
    const std::string time_text = platform::local_ctime();
    NMCONTACT contact = nullptr;
    // Without the contact there is nothing to import: an entry with an
    // empty user id would only clutter the host's list.
    if (nm().NMGetFolderContact(folder, index, &contact) != 0) return 1;
    TextBuffer dn, user_id, display;
    nm().NMGetContactDN(contact, dn.data, kTextSize);
    nm().NMGetDisplayContactID(contact, user_id.data, kTextSize);
    nm().NMGetContactDisplayName(contact, display.data, kTextSize);
    std::string group = "root";
    if (!is_root) {
        TextBuffer name;
        nm().NMGetFolderName(folder, name.data, kTextSize);
        group = name.str();
    }
    unsigned short status = 0;
    TextBuffer status_text;
    nm().NMGetContactStatus(contact, &status, status_text.data, kTextSize);
    const std::string id = user_id.str();
    const std::string display_name = display.str();
    const std::string identity = "1:" + id + ":" + display_name;
    const Section section = account_section(connection);

    {
        RegistryLock lock;
        ContactEntry *record = find_section_contact(id, section);
        if (!record) {
            record = add_section_contact(id, display_name, group, identity, section);
            record->set_dn(dn.str());
            record->menu = new_root_menu(MENU_TARGET_CONTACT, -1, id, section);
            after_registry_unlock([display_name, id, identity, section, group, menu = record->menu] {
                GroupNode node{};
                node.record_size = sizeof node;
                node.name = const_cast<char *>(group.c_str());
                auto rec = make_record<ContactListRecord>();
                rec.medium = medium_field();
                rec.connection_id = -1;
                rec.display_name = const_cast<char *>(display_name.c_str());
                rec.name = const_cast<char *>(id.c_str());
                rec.section = section ? const_cast<char *>(section->c_str()) : nullptr;
                rec.identity = const_cast<char *>(identity.c_str());
                rec.display_name2 = const_cast<char *>(display_name.c_str());
                rec.groups = has_group_list(group) ? &node : nullptr;
                rec.menu = menu;
                rec.callback = &medium_callback;
                host_send("contactlistAdd", &rec);
            });
        } else {
            record->set_dn(dn.str());
        }

        ContactEntry *entry = find_contact(connection, id, section);
        if (!entry) entry = add_contact(connection, group, id, display_name, identity, section);
        entry->set_dn(dn.str());
        entry->last_status = status;
        if (status_text.data[0]) entry->status_text = status_text.str();

        if (ConferenceEntry *conv = find_conference_by_peer(connection.id, id)) {
            after_registry_unlock([cid = connection.id, window = conv->window_id,
                                   title = conv->title, time_text] {
                PostInfoLine(cid, window, "infoContactOnline",
                             {{"username", title}, {"time", time_text}});
            });
        }
        publish_presence(connection, *entry, *record, status, time_text, group);
    }
    nm().NMReleaseContact(&contact);
    return 1;
}

bool import_contact_list(Connection &connection) {
    NMUSER user = connection.user.load();
    NMFOLDER root = nullptr;
    if (nm().NMGetRootFolder(user, &root) != 0) return false;
    int count = 0;
    if (nm().NMGetFolderContactsCount(root, 1, &count) != 0) count = 0;
    for (int i = 0; i < count; ++i) import_folder_contact(connection, root, i, true);
    int folders = 0;
    if (nm().NMGetSubFolderCount(root, &folders) != 0) folders = 0;
    for (int f = 0; f < folders; ++f) {
        NMFOLDER sub = nullptr;
        if (nm().NMGetSubFolder(root, f, &sub) != 0) continue;
        int in_sub = 0;
        if (nm().NMGetFolderContactsCount(sub, 1, &in_sub) != 0) in_sub = 0;
        for (int i = 0; i < in_sub; ++i) import_folder_contact(connection, sub, i, false);
        nm().NMReleaseFolder(&sub);
    }
    nm().NMReleaseFolder(&root);
    return true;
}

} // namespace gw
