/*
 * Converts passwords between clear text and their stored form, a fixed prefix followed by the
 * Base64 of a blob from the platform's per-user protection. protect_password builds that form;
 * read_stored_password takes it apart and reports whether the value was clear text, protected or
 * unreadable.
 */
#include "settings/password_store.h"

#include <cstring>

#include "platform/data_protection.h"

namespace gw {

// Both written and looked for: if it changes, values saved earlier are read as clear text.
const char kProtectedPasswordPrefix[] = "protected:";

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digit_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
} // namespace

std::string base64_encode(const std::vector<unsigned char> &bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes become four 6-bit digits: "Man" is 0x4D616E, digits 19, 22, 5 and 46, giving
        // "TWFu".
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // The missing low bytes count as zero and '=' fills the group: "M" gives "TQ==", "Ma" gives
    // "TWE=".
    if (rest > 0) {
        unsigned v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Strict inverse of base64_encode; empty text yields an empty vector, not a failure.
std::optional<std::vector<unsigned char>> base64_decode(const std::string &text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        // Padding counts only at the end of the last group; any other '=' reaches digit_value and
        // fails the whole text.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = k >= 4 - pad ? 0 : digit_value(text[i + k]);
            if (d < 0) return std::nullopt;
            v = (v << 6) | static_cast<unsigned>(d);
        }
        // Bits below the last whole byte must be zero, or the text was not
        // made by an encoder.
        if ((pad == 1 && (v & 0xFF)) || (pad == 2 && (v & 0xFFFF))) return std::nullopt;
        out.push_back(static_cast<unsigned char>(v >> 16));
        if (pad < 2) out.push_back(static_cast<unsigned char>(v >> 8));
        if (pad < 1) out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

std::optional<std::string> protect_password(const std::string &password,
                                            const std::string &key_directory) {
    auto blob = platform::protect_for_user(password, key_directory);
    // Failure is passed on, never replaced by the clear password.
    if (!blob) return std::nullopt;
    return kProtectedPasswordPrefix + base64_encode(*blob);
}

StoredPassword read_stored_password(const std::string &value, const std::string &key_directory) {
    size_t n = std::strlen(kProtectedPasswordPrefix);
    // compare clamps to the value's length, so a short or empty value simply differs and counts as
    // clear text.
    if (value.compare(0, n, kProtectedPasswordPrefix) != 0)
        return {StoredPassword::ClearText, value};
    auto blob = base64_decode(value.substr(n));
    if (!blob) return {StoredPassword::Unreadable, std::nullopt};
    auto secret = platform::unprotect_for_user(*blob, key_directory);
    if (!secret) return {StoredPassword::Unreadable, std::nullopt};
    return {StoredPassword::Protected, std::move(*secret)};
}

} // namespace gw
