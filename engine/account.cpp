#include "engine/account.h"

namespace gw {

Section account_section(const Connection &connection) {
    return with_profile(*connection.profile, [](AccountProfile &p) { return p.section; });
}

bool in_account_section(const Connection &connection, const Section &section) {
    return sections_equal(account_section(connection), section);
}

AccountProfile account_snapshot(const Connection &connection) {
    return profile_snapshot(*connection.profile);
}

} // namespace gw
