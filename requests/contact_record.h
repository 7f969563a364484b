// Reading the host's contact-list records and walking the connections of a
// contact-list section, shared by the contact requests.
#ifndef GW_REQUESTS_CONTACT_RECORD_H
#define GW_REQUESTS_CONTACT_RECORD_H

#include <string>
#include <utility>
#include <vector>

#include "engine/registry.h"
#include "hostapi/host_records.h"

namespace gw {

// The fields of a host contact-list record that the requests read (medium,
// connection id, names, section, identity, groups), as far as the record
// reaches (host_record_copy).
ContactListRecord read_contact_record(const ContactListRecord *record);
// True for the plug-in's own medium, "NOVELL" in any letter case.
bool is_own_medium(const char *medium);
// A record's section field: null is the default section.
Section record_section(const char *section);
// The identity string the host keeps with a contact: "1:<user id>:<display name>".
std::string contact_identity(const std::string &user_id, const std::string &display_name);
// The first group name of a host group list, or none (no list, or a first
// node without a name).
std::optional<std::string> first_group(const GroupNode *groups);

// The connections whose account uses `section`, in registry order.
std::vector<ConnectionPtr> section_connections(const Section &section);

// Commands worked out under the registry lock and queued once it is let go
// (a queue's lock is never taken while the registry lock is held).
class PendingCommands {
  public:
    void add(ConnectionPtr connection, std::string command);
    // Queues every command in the order added. Call without the registry lock.
    void queue_all();

  private:
    std::vector<std::pair<ConnectionPtr, std::string>> commands_;
};

// "contactlistUpdate" for a section-wide contact, as the host lists it.
struct SectionContactUpdate {
    int connection_id = -1;
    std::string display_name, name, identity;
    Section section;
    int level = 0;
    MenuEntry *menu = nullptr;
};
void send_section_contact_update(const SectionContactUpdate &update);

} // namespace gw

#endif
