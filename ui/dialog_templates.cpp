#include "ui/dialog_templates.h"

#include <cstdlib>
#include <optional>

namespace gw {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The comma-separated arguments of a statement; quoted strings keep their
// commas and lose their quotes ("" inside a string is one quote).
std::vector<std::string> arguments(std::string_view s) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                current.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                current.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back(trim(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    out.emplace_back(trim(current));
    return out;
}

int number(const std::string &s) {
    if (s == "IDOK") return 1;
    if (s == "IDCANCEL") return 2;
    if (s == "IDC_STATIC") return -1;
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 0));
}

// Control statements whose first argument is the text; the others start
// with the id.
struct Keyword {
    const char *name;
    ControlKind kind;
    bool text_first;
};
constexpr Keyword kKeywords[] = {
    {"LTEXT", ControlKind::Static, true},         {"RTEXT", ControlKind::Static, true},
    {"CTEXT", ControlKind::Static, true},         {"PUSHBUTTON", ControlKind::Button, true},
    {"DEFPUSHBUTTON", ControlKind::Button, true}, {"AUTOCHECKBOX", ControlKind::CheckBox, true},
    {"GROUPBOX", ControlKind::GroupBox, true},    {"EDITTEXT", ControlKind::Edit, false},
    {"LISTBOX", ControlKind::ListBox, false},     {"COMBOBOX", ControlKind::ComboBox, false},
    {"CONTROL", ControlKind::Other, true},
};

ControlKind class_kind(const std::string &cls) {
    if (cls == "SysTabControl32") return ControlKind::Tab;
    if (cls == "Static") return ControlKind::Static;
    if (cls == "Edit") return ControlKind::Edit;
    if (cls == "ListBox") return ControlKind::ListBox;
    if (cls == "ComboBox") return ControlKind::ComboBox;
    if (cls == "Button") return ControlKind::Button;
    return ControlKind::Other;
}

std::optional<ControlTemplate> control_statement(std::string_view line) {
    size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return std::nullopt;
    std::string_view word = line.substr(0, space);
    for (const Keyword &k : kKeywords) {
        if (word != k.name) continue;
        std::vector<std::string> a = arguments(line.substr(space));
        ControlTemplate c;
        c.kind = k.kind;
        c.default_button = word == "DEFPUSHBUTTON";
        size_t at = 0;
        if (k.text_first) c.text = a.size() > at ? a[at++] : "";
        c.id = a.size() > at ? number(a[at++]) : -1;
        if (word == "CONTROL") {
            std::string cls = a.size() > at ? a[at++] : "";
            c.kind = class_kind(cls);
            c.style = a.size() > at ? a[at++] : "";
            if (cls == "Button" && c.has_style("BS_AUTOCHECKBOX")) c.kind = ControlKind::CheckBox;
        }
        int *geometry[] = {&c.x, &c.y, &c.width, &c.height};
        for (int *g : geometry)
            *g = a.size() > at ? number(a[at++]) : 0;
        if (word != "CONTROL" && a.size() > at) c.style = a[at];
        return c;
    }
    return std::nullopt;
}

} // namespace

bool ControlTemplate::has_style(std::string_view flag) const {
    size_t at = style.find(flag);
    while (at != std::string::npos) {
        size_t end = at + flag.size();
        bool starts = at == 0 || style[at - 1] == ' ' || style[at - 1] == '|';
        bool ends = end == style.size() || style[end] == ' ' || style[end] == '|';
        // "WS_VISIBLE" is not set by "NOT WS_VISIBLE".
        bool negated = flag.substr(0, 4) != "NOT " && at >= 4 && style.substr(at - 4, 4) == "NOT ";
        if (starts && ends && !negated) return true;
        at = style.find(flag, at + 1);
    }
    return false;
}

const ControlTemplate *DialogTemplate::find(int control_id) const {
    for (const ControlTemplate &c : controls)
        if (c.id == control_id) return &c;
    return nullptr;
}

std::map<int, DialogTemplate> parse_dialog_templates(std::string_view text) {
    std::map<int, DialogTemplate> out;
    std::optional<DialogTemplate> current;
    bool inside = false;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.empty() || line.substr(0, 2) == "//") continue;
        if (!current) {
            size_t at = line.find(" DIALOGEX ");
            if (at == std::string_view::npos) continue;
            current.emplace();
            current->id = number(std::string(line.substr(0, at)));
            std::vector<std::string> a = arguments(line.substr(at + 10));
            if (a.size() >= 4) {
                current->width = number(a[2]);
                current->height = number(a[3]);
            }
            continue;
        }
        if (!inside) {
            if (line.substr(0, 8) == "CAPTION ") {
                std::vector<std::string> a = arguments(line.substr(8));
                current->caption = a.empty() ? "" : a[0];
            } else if (line.substr(0, 6) == "STYLE ") {
                current->child = line.find("WS_CHILD") != std::string_view::npos;
            } else if (line == "BEGIN") {
                inside = true;
            }
            continue;
        }
        if (line == "END") {
            out[current->id] = std::move(*current);
            current.reset();
            inside = false;
            continue;
        }
        if (auto c = control_statement(line)) current->controls.push_back(std::move(*c));
    }
    return out;
}

} // namespace gw
