// Small number readers shared by the converters. They read like the C
// library's atoi, but saturate instead of overflowing and never read past
// the view they are given.
#ifndef GW_TEXT_NUMBER_PARSE_H
#define GW_TEXT_NUMBER_PARSE_H

#include <climits>
#include <cstdint>
#include <string_view>

namespace gw::text_detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Optional leading white space and sign, then decimal digits up to the first
// other character; 0 when there are none. Clamped to the range of int.
inline int read_int(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && is_c_space(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Every byte in lower case (ASCII letters only), for case-blind compares.
struct AsciiLower {
    char of[256];
    constexpr AsciiLower() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
};
inline constexpr AsciiLower kAsciiLower;

inline char ascii_lower(char c) { return kAsciiLower.of[static_cast<unsigned char>(c)]; }

// True when `s` begins with `prefix` (given in lower case), ignoring case.
inline bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ascii_lower(s[i]) != prefix[i]) return false;
    return true;
}

inline bool equals_nocase(std::string_view s, std::string_view lower) {
    return s.size() == lower.size() && starts_with_nocase(s, lower);
}

} // namespace gw::text_detail

#endif
