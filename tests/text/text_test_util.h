// Helpers shared by the text conversion tests.
#ifndef GW_TESTS_TEXT_TEXT_TEST_UTIL_H
#define GW_TESTS_TEXT_TEXT_TEST_UTIL_H

#include "platform/codepage.h"

#include <string>
#include <string_view>

namespace gw_test {

// Judges converter output by stepping over one UTF-8 sequence at a time, so an empty string
// passes; printable then renders such bytes as pure ASCII for comparing and reporting.
inline bool valid_utf8(std::string_view s) {
    while (!s.empty()) {
        size_t n = platform::utf8_sequence_length(s);
        // Without this exit a zero length would remove nothing and the loop would never end.
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

// Bytes as C-style escapes, for readable failure messages.
inline std::string printable(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so bytes from 0x80 up stay positive and the shift below indexes hex within 0 to
    // 15.
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else {
            out += "\\x";
            // High nibble first: 0xE9 gives 14 then 9, written as \xe9.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace gw_test

#endif
