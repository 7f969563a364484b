// A host contact-list section and how two of them compare.
#ifndef GW_ENGINE_SECTION_H
#define GW_ENGINE_SECTION_H

#include <optional>
#include <string>

namespace gw {

// A host contact-list section; std::nullopt is the default section.
using Section = std::optional<std::string>;

// Equal without regard to case; an absent section equals "root".
bool sections_equal(const Section &a, const Section &b);

} // namespace gw

#endif
