#include "engine/command_contacts.h"

#include <cstdlib>
#include <optional>

#include "engine/command_strings.h"
#include "engine/contact_import.h"
#include "engine/conversations.h"
#include "engine/service_handles.h"
#include "engine/text_fold.h"
#include "hostapi/host_api.h"
#include "platform/platform.h"
#include "settings/language.h"

namespace gw {

namespace {

struct FolderAndContact {
    std::string folder, contact;
};

std::optional<FolderAndContact> decode_fields(const std::string &rest) {
    auto fields = split_field(rest);
    if (!fields) return std::nullopt;
    return FolderAndContact{unescape_field(fields->first), unescape_field(fields->second)};
}

NMUSER user_of(Connection &connection) { return connection.user.load(); }

Section account_section(Connection &connection) {
    return with_profile(*connection.profile, [](AccountProfile &p) { return p.section; });
}

bool is_root(const std::string &folder) { return equal_folded(folder, "root"); }

// The folder named `name`; `create`: make it under the root folder when it
// does not exist, numbered by the run-time's generator (seeded by the worker).
bool get_folder(Connection &connection, const std::string &name, bool create, OwnedFolder &folder) {
    NMUSER user = user_of(connection);
    if (is_root(name)) return nm().NMGetRootFolder(user, folder.out()) == 0;
    if (nm().NMFindFolder(user, name.c_str(), folder.out()) == 0) return true;
    folder.reset();
    if (!create) return false;
    int number = std::rand() % 65535;
    OwnedFolder root;
    if (nm().NMGetRootFolder(user, root.out()) != 0) return false;
    return nm().NMCreateFolder(root.get(), name.c_str(), number, folder.out()) == 0;
}

// A failed add: the warning, then the contact leaves the registry and the
// host's contact list.
void undo_failed_add(Connection &connection, const std::string &name) {
    ShowMessageBoxAside(nullptr, 48, "textErrorCAdd", "titleError", {{"username", name}});
    Section section = account_section(connection);
    std::string display_name, contact_name, identity;
    bool listed = false;
    {
        RegistryLock lock;
        if (ContactEntry *record = find_section_contact(name, section))
            remove_section_contact(record);
        if (ContactEntry *entry = find_contact(connection, name, section)) {
            display_name = entry->display_name();
            contact_name = entry->name;
            identity = entry->identity;
            remove_contact(connection, entry);
            listed = true;
        }
    }
    if (!listed) return;
    auto rec = make_record<ContactListRecord>();
    rec.medium = medium_field();
    rec.connection_id = connection.id;
    rec.display_name = display_name.data();
    rec.name = contact_name.data();
    rec.section = section ? section->data() : nullptr;
    rec.identity = identity.data();
    host_send("contactlistRemove", &rec);
}

} // namespace

bool execute_add_contact_command(Connection &connection, const std::string &rest) {
    std::string time = platform::local_ctime();
    auto fields = decode_fields(rest);
    if (!fields) return false;
    const std::string &name = fields->contact;
    OwnedFolder folder;
    if (!get_folder(connection, fields->folder, true, folder)) return false;

    OwnedContact contact;
    if (nm().NMCreateFolderContact(folder.get(), name.c_str(), contact.out()) != 0) {
        folder.reset();
        undo_failed_add(connection, name);
        return false;
    }
    unsigned short code = 0;
    char status_text[kServiceTextSize] = {};
    nm().NMGetContactStatus(contact.get(), &code, status_text, kServiceTextSize);
    status_text[kServiceTextSize - 1] = '\0';
    ServiceText dn = read_service_text(nm().NMGetContactDN, contact.get());
    ServiceText full_name = read_service_text(nm().NMGetContactFullName, contact.get());
    contact.reset();
    folder.reset();

    Section section = account_section(connection);
    std::optional<ConversationView> window;
    {
        RegistryLock lock;
        ContactEntry *entry = find_contact(connection, name, section);
        ContactEntry *record = find_section_contact(name, section);
        if (!entry || !record) return false;
        if (dn.ok()) {
            entry->set_dn(dn.text);
            record->set_dn(dn.text);
        }
        if (full_name.ok() && !full_name.text.empty()) {
            // The identity keeps the display name the host knows the entry by.
            std::string identity = "1:" + entry->name + ":" + entry->display_name();
            entry->set_display_name(full_name.text);
            record->set_display_name(full_name.text);
            entry->identity = identity;
            record->identity = identity;
        }
        entry->last_status = code;
        if (status_text[0]) entry->status_text = std::string(status_text);
        if (code != 0 && code != 1)
            if (ConferenceEntry *c = find_conference_by_peer(connection.id, name))
                window = view_of(*c);
        // Its host calls are made once the lock is released.
        publish_presence(connection, *entry, *record, code, time);
    }
    if (window)
        PostInfoLine(connection.id, window->window_id, "infoContactOnline",
                     {{"username", window->title}, {"time", time}});
    return true;
}

bool execute_remove_contact_command(Connection &connection, const std::string &rest) {
    auto fields = decode_fields(rest);
    if (!fields) return false;
    OwnedFolder folder;
    if (!get_folder(connection, fields->folder, false, folder)) return false;
    OwnedContact contact;
    if (nm().NMFindContactByName(user_of(connection), fields->contact.c_str(), contact.out()) != 0)
        return false;
    return nm().NMRemoveFolderContact(folder.get(), contact.get()) == 0;
}

bool execute_move_contact_command(Connection &connection, const std::string &rest) {
    auto fields = decode_fields(rest);
    if (!fields) return false;
    OwnedFolder folder;
    if (!get_folder(connection, fields->folder, true, folder)) return false;
    OwnedContact contact;
    if (nm().NMFindContactByName(user_of(connection), fields->contact.c_str(), contact.out()) != 0)
        return false;
    return nm().NMMoveFolderContact(folder.get(), contact.get()) == 0;
}

bool execute_rename_contact_command(Connection &connection, const std::string &rest) {
    auto fields = decode_fields(rest);
    if (!fields) return false;
    const std::string &previous = fields->folder; // the first field is the old display name
    std::string display_name;
    {
        Section section = account_section(connection);
        RegistryLock lock;
        ContactEntry *entry = find_contact(connection, fields->contact, section);
        if (!entry) return false;
        display_name = entry->display_name();
    }
    OwnedContact contact;
    if (nm().NMFindContactByName(user_of(connection), previous.c_str(), contact.out()) != 0)
        return false;
    return nm().NMSetContactDisplayName(contact.get(), display_name.c_str()) == 0;
}

} // namespace gw
