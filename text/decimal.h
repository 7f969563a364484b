// Reading decimal numbers from untrusted text, the way the C library's atoi
// reads them but without its undefined overflow: optional leading white
// space and one sign, then digits up to the first other byte (none: 0). A
// value out of range saturates at the type's limit; the whole run of digits
// is consumed either way. Never reads past the view.
#ifndef GW_TEXT_DECIMAL_H
#define GW_TEXT_DECIMAL_H

#include <cstdint>
#include <string_view>

namespace gw {

// Saturates at INT_MIN and INT_MAX.
int decimal_int(std::string_view text);
// Saturates at INT64_MIN and INT64_MAX.
int64_t decimal_int64(std::string_view text);

} // namespace gw

#endif
