#include "engine/command_strings.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "text/decimal.h"

namespace gw {

namespace {
bool plain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
// Anything that is not a hex digit counts as 0.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}
} // namespace

std::string escape_field(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (plain(c)) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string unescape_field(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A "%" without two characters after it ends the text.
        if (i + 2 >= text.size()) break;
        char byte = static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
        if (byte != '\0') out += byte;
        i += 2;
    }
    return out;
}

std::string conference_to_field(NMCONFERENCE conference) {
    return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(conference)));
}

NMCONFERENCE conference_from_field(std::string_view text) {
    return reinterpret_cast<NMCONFERENCE>(static_cast<intptr_t>(decimal_int64(text)));
}

std::optional<ParsedCommand> parse_command(std::string_view command) {
    size_t colon = command.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return ParsedCommand{decimal_int(command.substr(0, colon)),
                         std::string(command.substr(colon + 1))};
}

std::optional<std::pair<std::string_view, std::string_view>> split_field(std::string_view text) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return std::make_pair(text.substr(0, colon), text.substr(colon + 1));
}

} // namespace gw
