// User ids inside the service's distinguished names.
#ifndef GW_ENGINE_DISTINGUISHED_NAME_H
#define GW_ENGINE_DISTINGUISHED_NAME_H

#include <optional>
#include <string>
#include <string_view>

namespace gw {

// "cn=jsmith,ou=sales,o=acme" -> "jsmith": the text after the first "=" of
// the part before the first ",". Nothing when the name has no "," or its
// first part no "=".
std::optional<std::string> user_id_from_dn(std::string_view dn);

} // namespace gw

#endif
