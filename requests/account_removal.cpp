#include "requests/account_removal.h"

#include <string>

#include "hostapi/host_api.h"

namespace gw {

void drop_removed_connection(Connection &connection, const char *status, const Section &section) {
    take_contacts_offline(connection);
    std::string section_text = section.value_or("");
    auto rec = make_record<ConnectionRecord>();
    rec.medium = medium_field();
    rec.connection_id = connection.id;
    rec.status = const_cast<char *>(status);
    rec.section = section ? section_text.data() : nullptr;
    host_send("connectionRemove", &rec);
    request_removal(connection);
}

} // namespace gw
