// Comparing texts without regard to letter case. Only the ASCII letters A-Z
// fold; every other byte (UTF-8 sequences too) must match exactly.
#ifndef GW_TEXT_ASCII_CASE_H
#define GW_TEXT_ASCII_CASE_H

#include <string>
#include <string_view>

namespace gw {

namespace ascii_case_detail {
// Every byte folded: a look-up costs less than the comparisons in the
// converters' loops over tag and attribute names.
struct Folded {
    char of[256];
    constexpr Folded() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};
inline constexpr Folded kFolded;
} // namespace ascii_case_detail

inline char ascii_lower(char c) {
    return ascii_case_detail::kFolded.of[static_cast<unsigned char>(c)];
}

// True when `text` begins with `prefix`, both folded. Inline: the
// converters call it for every control word and tag.
inline bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
    return true;
}

// Equal when folded.
inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && starts_with_ignoring_case(a, b);
}
// `text` with A-Z folded to a-z.
std::string ascii_lowered(std::string_view text);

} // namespace gw

#endif
