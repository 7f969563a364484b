// Character classes shared by the converters.
#ifndef GW_TEXT_NUMBER_PARSE_H
#define GW_TEXT_NUMBER_PARSE_H

namespace gw::text_detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Tab to carriage return also spans line feed, vertical tab and form feed.
inline bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Not an error mark: 'g' gives 0 just as '0' does.
    return 0;
}

} // namespace gw::text_detail

#endif
