#include "requests/contact_record.h"

#include "engine/account.h"
#include "engine/queue_command.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"
#include "hostapi/host_record.h"
#include "text/ascii_case.h"

namespace gw {

ContactListRecord read_contact_record(const ContactListRecord *record) {
    using R = ContactListRecord;
    return host_record_copy(record, &R::medium, &R::connection_id, &R::display_name, &R::name,
                            &R::section, &R::identity, &R::groups);
}

bool is_own_medium(const char *medium) { return medium && equal_ignoring_case(medium, kMedium); }

Section record_section(const char *section) {
    if (!section) return std::nullopt;
    return std::string(section);
}

std::string contact_identity(const std::string &user_id, const std::string &display_name) {
    return "1:" + user_id + ":" + display_name;
}

std::optional<std::string> first_group(const GroupNode *groups) {
    const char *name = groups ? field_or(groups, &GroupNode::name) : nullptr;
    if (!name) return std::nullopt;
    return std::string(name);
}

std::vector<ConnectionPtr> section_connections(const Section &section) {
    std::vector<ConnectionPtr> out;
    for (ConnectionPtr &c : connections())
        if (in_account_section(*c, section)) out.push_back(std::move(c));
    return out;
}

void PendingCommands::add(ConnectionPtr connection, std::string command) {
    commands_.emplace_back(std::move(connection), std::move(command));
}

void PendingCommands::queue_all() {
    for (auto &[connection, command] : commands_)
        queue_command(*connection, std::move(command));
    commands_.clear();
}

void send_section_contact_update(const SectionContactUpdate &u) {
    ContactRecordBuilder rec(u.connection_id, u.name, u.section, u.identity);
    rec.display_name(u.display_name).display_name2(u.display_name).presence(nullptr, u.level);
    host_send("contactlistUpdate", rec.menu(u.menu).record());
}

} // namespace gw
