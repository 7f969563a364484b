#include "settings/ini_document.h"

#include "text/ascii_case.h"

namespace gw {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

IniEntry entry_of(std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return {std::string(line), {}};
    return {std::string(trim(line.substr(0, eq))), unquote(trim(line.substr(eq + 1)))};
}

} // namespace

const std::string *IniSection::find(std::string_view key) const {
    for (const IniEntry &e : entries)
        if (equal_ignoring_case(e.key, key)) return &e.value;
    return nullptr;
}

std::vector<IniSection> parse_ini(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<IniSection> sections;
    sections.push_back(IniSection{false, {}, {}, {}});
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));

        std::string_view t = trim(line);
        if (t.empty()) continue;
        if (t.front() == '[') {
            std::string_view name = t.substr(1);
            name = name.substr(0, name.find(']'));
            sections.push_back(IniSection{true, std::string(trim(name)), {}, {}});
            continue;
        }
        IniSection &current = sections.back();
        current.lines.emplace_back(line);
        if (t.front() != ';') current.entries.push_back(entry_of(t));
    }
    if (sections.front().lines.empty()) sections.erase(sections.begin());
    return sections;
}

} // namespace gw
