#include "engine/command_contacts.h"
#include "engine/account.h"

#include <cstdlib>
#include <optional>

#include "engine/command_strings.h"
#include "engine/contact_import.h"
#include "engine/conversations.h"
#include "engine/service_handles.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "text/ascii_case.h"

namespace gw {

namespace {

struct FolderAndContact {
    std::string folder, contact;
};

// Cuts at the colon before unescaping, so an escaped colon cannot move the cut: "a%3Ab:c" gives
// folder "a:b" and contact "c".
std::optional<FolderAndContact> decode_fields(const std::string &rest) {
    auto fields = split_field(rest);
    if (!fields) return std::nullopt;
    return FolderAndContact{unescape_field(fields->first), unescape_field(fields->second)};
}

NMUSER user_of(Connection &connection) { return connection.user.load(); }

bool is_root(const std::string &folder) { return equal_ignoring_case(folder, "root"); }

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
    ContactRecordBuilder rec(connection.id, contact_name, section, identity);
    host_send("contactlistRemove", rec.display_name(display_name).record());
}

// The server's own entry for user id `name`, when its list holds one
// already: an add queued twice (by the host's request while the account was
// offline, and by the synchronisation of its login) finds it there.
bool find_listed_contact(Connection &connection, const std::string &name, OwnedContact &contact) {
    contact.reset();
    if (nm().NMFindContactByName(user_of(connection), name.c_str(), contact.out()) != 0) {
        contact.reset();
        return false;
    }
    // The look-up also matches display names: only the same user counts.
    if (equal_ignoring_case(read_service_text(nm().NMGetDisplayContactID, contact.get()).text,
                            name))
        return true;
    contact.reset();
    return false;
}

} // namespace

bool execute_add_contact_command(Connection &connection, const std::string &rest) {
    std::string time = platform::local_ctime();
    auto fields = decode_fields(rest);
    if (!fields) return false;
    const std::string &name = fields->contact;
    OwnedContact contact;
    // A contact the server lists already, in any folder, is not listed a
    // second time: the add is then done.
    if (!find_listed_contact(connection, name, contact)) {
        OwnedFolder folder;
        if (!get_folder(connection, fields->folder, true, folder)) return false;
        if (nm().NMCreateFolderContact(folder.get(), name.c_str(), contact.out()) != 0) {
            folder.reset();
            undo_failed_add(connection, name);
            return false;
        }
    }
    unsigned short code = 0;
    char status_text[kServiceTextSize] = {};
    nm().NMGetContactStatus(contact.get(), &code, status_text, kServiceTextSize);
    status_text[kServiceTextSize - 1] = '\0';
    ServiceText dn = read_service_text(nm().NMGetContactDN, contact.get());
    ServiceText full_name = read_service_text(nm().NMGetContactFullName, contact.get());
    contact.reset();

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
        // The full name stands in for a contact known only by its user id; a
        // name the user gave meanwhile (a rename made while this add waited
        // in the queue) is kept.
        if (full_name.ok() && !full_name.text.empty() &&
            equal_ignoring_case(entry->display_name(), entry->name)) {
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
    // Passes false so that removing from an unknown folder fails instead of creating it.
    if (!get_folder(connection, fields->folder, false, folder)) return false;
    OwnedContact contact;
    // The search takes the user, not the folder; the folder matters only in the removal call.
    if (nm().NMFindContactByName(user_of(connection), fields->contact.c_str(), contact.out()) != 0)
        return false;
    return nm().NMRemoveFolderContact(folder.get(), contact.get()) == 0;
}

// The folder in the command is the destination; the command does not carry the one the contact
// comes from.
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
    // The server entry is found by the contact's user id: the display name the
    // server holds may differ from the one before the change (the server's
    // full name after an add, say), and a rename looked up by it is lost.
    OwnedContact contact;
    if (nm().NMFindContactByName(user_of(connection), fields->contact.c_str(), contact.out()) !=
            0 &&
        nm().NMFindContactByName(user_of(connection), previous.c_str(), contact.out()) != 0)
        return false;
    return nm().NMSetContactDisplayName(contact.get(), display_name.c_str()) == 0;
}

} // namespace gw
