// Comparing texts without regard to letter case. Only the ASCII letters A-Z
// fold; every other byte (UTF-8 sequences too) must match exactly.
#ifndef GW_TEXT_ASCII_CASE_H
#define GW_TEXT_ASCII_CASE_H

#include <string>
#include <string_view>

namespace gw {

inline char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal when folded.
bool equal_ignoring_case(std::string_view a, std::string_view b);
// True when `text` begins with `prefix`, both folded.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);
// `text` with A-Z folded to a-z.
std::string ascii_lowered(std::string_view text);

} // namespace gw

#endif
