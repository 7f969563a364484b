/*
 * Matches ids and names without regard to ASCII case, copies text into caller-supplied buffers and
 * takes lists and distinguished names apart. The functions keep no state; those that return
 * strings return copies, so a result never points into the argument. Bytes outside A-Z are left
 * alone, which keeps UTF-8 text intact but means accented letters match only in the same case.
 */
#include "simulator/text_util.h"

#include <algorithm>
#include <cstring>

#include "simulator/nmsim_control.h"

namespace nmsim {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool istarts_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

int text_out(std::string_view s, char *buffer, int size) {
    if (!buffer || size <= 0) return NMSIM_ERR_BAD_PARM;
    // One byte is kept for the terminator. With a two-byte character and size 2, n starts at 1,
    // s[1] is a continuation byte, and the loop steps back to 0, so the result is an empty text.
    size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    // Step back over continuation bytes so a cut text stays valid UTF-8.
    if (n < s.size())
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return 0;
}

int text_out_length(std::string_view s, char *buffer, int size) {
    if (buffer && size > 0) text_out(s, buffer, size);
    return static_cast<int>(std::min<size_t>(s.size(), 0x7fffffff));
}

std::vector<std::string> split_list(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    // The test is <= so that a start equal to the size still ends the loop normally: "a," gives
    // "a", then an empty item that is dropped.
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        if (end == std::string_view::npos) end = s.size();
        std::string_view item = s.substr(start, end - start);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (!item.empty()) out.emplace_back(item);
        start = end + 1;
    }
    return out;
}

std::string id_from_dn(std::string_view dn) {
    size_t comma = dn.find(',');
    std::string_view first = dn.substr(0, comma);
    size_t eq = first.find('=');
    if (eq == std::string_view::npos) return {};
    return std::string(first.substr(eq + 1));
}

} // namespace nmsim
