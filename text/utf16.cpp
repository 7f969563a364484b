#include "text/utf16.h"

#include "platform/codepage.h"

namespace gw {

std::u16string utf8_to_wide(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        size_t n = platform::utf8_sequence_length(utf8.substr(i));
        if (n == 0) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        const auto *b = reinterpret_cast<const unsigned char *>(utf8.data() + i);
        char32_t c = n == 1   ? b[0]
                     : n == 2 ? (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu)
                     : n == 3 ? (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu)
                              : (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 |
                                    (b[3] & 0x3Fu);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += n;
    }
    return out;
}

std::string wide_to_utf8(std::u16string_view text) {
    std::string out;
    platform::append_utf16_as_utf8(out, text);
    return out;
}

} // namespace gw
