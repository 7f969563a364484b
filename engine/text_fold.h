// ASCII case folding for the registry's comparisons and index keys
// (user ids, sections and titles are compared without regard to case).
#ifndef GW_ENGINE_TEXT_FOLD_H
#define GW_ENGINE_TEXT_FOLD_H

#include <string>
#include <string_view>

namespace gw {

inline char fold_char(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string fold(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = fold_char(c);
    return out;
}

inline bool equal_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_char(a[i]) != fold_char(b[i])) return false;
    return true;
}

} // namespace gw

#endif
