// Contacts of a connection and the section-wide contact records.
#include "engine/contacts.h"

#include "engine/account.h"
#include "engine/registry.h"

namespace gw {

namespace {
// The section-wide records; guarded by the registry lock.
ContactList g_section_contacts{true, false};
} // namespace

ContactList &section_contact_list() { return g_section_contacts; }

ContactEntry *find_contact(Connection &connection, std::string_view name, const Section &section) {
    RegistryLock lock;
    // The section test is made against the account's section, not the entry's.
    if (!in_account_section(connection, section)) return nullptr;
    return connection.contacts.find_name(name);
}

ContactEntry *find_contact_by_dn(Connection &connection, std::string_view dn,
                                 const Section &section) {
    RegistryLock lock;
    if (!in_account_section(connection, section)) return nullptr;
    return connection.contacts.find_dn(dn);
}

ContactEntry *find_contact_by_display(Connection &connection, std::string_view display_name,
                                      const Section &section) {
    RegistryLock lock;
    if (!in_account_section(connection, section)) return nullptr;
    return connection.contacts.find_display(display_name);
}

// Makes no search for an existing entry, unlike add_section_contact; look the name up first, as
// import_one does, to avoid a second one.
ContactEntry *add_contact(Connection &connection, const Section &group, const std::string &name,
                          const std::string &display_name, const std::string &identity,
                          const Section &section) {
    RegistryLock lock;
    return connection.contacts.push_front(
        std::make_unique<ContactEntry>(name, display_name, group, identity, section));
}

// The entry is freed here, as the owning pointer from unlink is dropped; do not use it afterwards.
void remove_contact(Connection &connection, ContactEntry *entry) {
    RegistryLock lock;
    connection.contacts.unlink(entry);
}

// Takes the lock itself and may also be called with it held, as add_section_contact does.
ContactEntry *find_section_contact(std::string_view name, const Section &section) {
    RegistryLock lock;
    return section_contact_list().find_name(name, section);
}

ContactEntry *find_section_contact_by_dn(std::string_view dn, const Section &section) {
    RegistryLock lock;
    return section_contact_list().find_dn(dn, section);
}

// Returns null if the section already has the name. Check and insertion share one lock, so two
// threads cannot both add it. Without a display name, the name itself is shown.
ContactEntry *add_section_contact(const std::string &name,
                                  const std::optional<std::string> &display_name,
                                  const Section &group, const std::string &identity,
                                  const Section &section) {
    RegistryLock lock;
    if (find_section_contact(name, section)) return nullptr;
    return section_contact_list().push_front(std::make_unique<ContactEntry>(
        name, display_name ? *display_name : name, group, identity, section));
}

void remove_section_contact(ContactEntry *entry) {
    RegistryLock lock;
    section_contact_list().unlink(entry);
}

// The vector is a copy but its pointers are not owning: keep the lock while using them.
std::vector<ContactEntry *> section_contacts() {
    RegistryLock lock;
    return section_contact_list().entries();
}

} // namespace gw
