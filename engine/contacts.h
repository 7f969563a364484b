// Finding, adding and removing contacts: those of one connection and the
// section-wide records. Pointers returned are valid while the caller holds
// the registry lock (registry.h).
#ifndef GW_ENGINE_CONTACTS_H
#define GW_ENGINE_CONTACTS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contact_list.h"
#include "engine/section.h"

namespace gw {

struct Connection;

// ---- contacts of a connection (lock held for the returned pointer) ------------------------

// The first match in list order, or null. The section test compares the
// account's section with `section`, not the entry's: with another section
// nothing is found.
ContactEntry *find_contact(Connection &connection, std::string_view name, const Section &section);
ContactEntry *find_contact_by_dn(Connection &connection, std::string_view dn,
                                 const Section &section);
ContactEntry *find_contact_by_display(Connection &connection, std::string_view display_name,
                                      const Section &section);
// A new entry at the head of the connection's list; texts copied, flags,
// status, dn and menu empty.
ContactEntry *add_contact(Connection &connection, const Section &group, const std::string &name,
                          const std::string &display_name, const std::string &identity,
                          const Section &section);
void remove_contact(Connection &connection, ContactEntry *entry);

// ---- section-wide contacts (lock held for the returned pointer) ------------------------------

ContactEntry *find_section_contact(std::string_view name, const Section &section);
ContactEntry *find_section_contact_by_dn(std::string_view dn, const Section &section);
// A new record at the head, or null when one with the same name and section
// exists. An absent display name is replaced by the name.
ContactEntry *add_section_contact(const std::string &name,
                                  const std::optional<std::string> &display_name,
                                  const Section &group, const std::string &identity,
                                  const Section &section);
void remove_section_contact(ContactEntry *entry);
// Every record in list order (newest first); a snapshot as ContactList::entries.
std::vector<ContactEntry *> section_contacts();
// The live section-wide list itself (lock held).
ContactList &section_contact_list();

} // namespace gw

#endif
