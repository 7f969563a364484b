#include "engine/distinguished_name.h"

namespace gw {

std::optional<std::string> user_id_from_dn(std::string_view dn) {
    size_t comma = dn.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view first = dn.substr(0, comma);
    size_t eq = first.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::string(first.substr(eq + 1));
}

} // namespace gw
