/*
 * Replaces substrings in one pass and builds the escaping chains from such passes. Each chain
 * copies its input once, then moves that string from step to step, so a step that finds nothing
 * costs only a search. The order of steps matters, because a later one also sees what earlier ones
 * inserted.
 */
#include "text/escape.h"

#include <utility>

namespace gw {

std::optional<std::string> replace_all(std::string_view text, std::string_view needle,
                                       std::string_view replacement) {
    if (needle.empty()) return std::nullopt;
    size_t hit = text.find(needle);
    if (hit == std::string_view::npos) return std::nullopt;
    std::string out;
    // A longer replacement gets a quarter extra as an estimate; append still grows the string
    // beyond it.
    out.reserve(text.size() + (replacement.size() > needle.size() ? text.size() / 4 : 0));
    size_t cursor = 0;
    // The cursor only moves forward past each replaced needle: a needle formed
    // where a replacement meets the following text is never matched.
    while (hit != std::string_view::npos) {
        out.append(text.substr(cursor, hit - cursor));
        out.append(replacement);
        cursor = hit + needle.size();
        hit = text.find(needle, cursor);
    }
    out.append(text.substr(cursor));
    return out;
}

std::string replace_all_owned(std::string text, std::string_view needle,
                              std::string_view replacement) {
    std::optional<std::string> replaced = replace_all(text, needle, replacement);
    if (!replaced) return text;
    return std::move(*replaced);
}

std::string html_escape(std::string_view text) {
    std::string s(text);
    // The ampersand goes first: run after "<", it would turn the new "&lt;" into "&amp;lt;".
    s = replace_all_owned(std::move(s), "&", "&amp;");
    s = replace_all_owned(std::move(s), "<", "&lt;");
    return s;
}

std::string html_unescape(std::string_view text) {
    std::string s(text);
    s = replace_all_owned(std::move(s), "&lt;", "<");
    s = replace_all_owned(std::move(s), "&gt;", ">");
    s = replace_all_owned(std::move(s), "&amp;", "&");
    return s;
}

std::string rtf_escape(std::string_view text) {
    std::string s(text);
    // Backslashes go first, or the one put before a brace would itself be doubled and leave the
    // brace bare.
    s = replace_all_owned(std::move(s), "\\", "\\\\");
    s = replace_all_owned(std::move(s), "{", "\\{");
    s = replace_all_owned(std::move(s), "}", "\\}");
    return s;
}

} // namespace gw
