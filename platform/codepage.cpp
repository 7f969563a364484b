// Portable UTF-8 helpers of the code-page layer.
#include "platform/codepage.h"

namespace platform {

namespace {
// Does no checking of its own: the caller must already have replaced surrogates and kept `c`
// within 0x10FFFF, or the bytes are not valid UTF-8.
void append_code_point(std::string &out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
} // namespace

void append_utf16_unit_as_utf8(std::string &out, char16_t unit) {
    char bytes[3];
    out.append(bytes, utf16_unit_to_utf8(unit, bytes));
}

// Sees one unit at a time, so the two halves of a surrogate pair give two U+FFFD; text that may
// hold pairs needs append_utf16_as_utf8. A unit is at most 0xFFFF, hence three bytes suffice.
size_t utf16_unit_to_utf8(char16_t unit, char (&out)[3]) {
    const char32_t c = is_surrogate(unit) ? 0xFFFD : unit;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

void append_utf16_as_utf8(std::string &out, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra ++i keeps the low half from being read again as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (is_surrogate(c)) {
            c = 0xFFFD;
        }
        append_code_point(out, c);
    }
}

size_t utf8_sequence_length(std::string_view text) {
    if (text.empty()) return 0;
    // Where char is signed, bytes from 0x80 up would compare as negative without this cast.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    size_t n;
    char32_t min;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < n) return 0;
    // Keeps the lead byte's payload: mask 0x1F, 0x0F or 0x07 for n = 2, 3 or 4.
    char32_t c = b0 & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Refuses what the lead byte alone cannot rule out: E0 9F BF decodes to 0x7FF, below 0x800,
    // and F4 90 80 80 to 0x110000.
    if (c < min || c > 0x10FFFF || is_surrogate(c)) return 0;
    return n;
}

} // namespace platform
