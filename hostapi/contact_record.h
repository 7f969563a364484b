// The one way the plug-in builds a contact-list record for the host. Texts
// are borrowed: keep every string given alive until the record has been
// sent. Fields not set stay zero (as the host expects of an absent text).
#ifndef GW_HOSTAPI_CONTACT_RECORD_H
#define GW_HOSTAPI_CONTACT_RECORD_H

#include <optional>
#include <string>

#include "hostapi/host_records.h"

namespace gw {

class ContactRecordBuilder {
  public:
    // Medium, connection (-1: a section-wide entry), user id, section (none:
    // the default section) and identity.
    ContactRecordBuilder(int connection_id, const std::string &name,
                         const std::optional<std::string> &section, const std::string &identity);
    // Without section and identity: a request about a contact not listed yet.
    ContactRecordBuilder(int connection_id, const std::string &name);

    ContactRecordBuilder &display_name(const std::string &text);
    // The line the host shows under the name.
    ContactRecordBuilder &display_name2(const std::string &text);
    // Status word ("online", "offline", ...) and presence level.
    ContactRecordBuilder &presence(const char *status, int level);
    ContactRecordBuilder &groups(GroupNode *groups);
    // Hands the host the medium callback, through which it comes back with
    // the contact's requests.
    ContactRecordBuilder &callback();
    // The contact's menu; also the medium callback, for that menu.
    ContactRecordBuilder &menu(MenuEntry *menu);

    ContactListRecord *record() { return &record_; }

  private:
    ContactListRecord record_;
};

} // namespace gw

#endif
