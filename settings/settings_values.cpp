#include "settings/settings_values.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "settings/ini_document.h"
#include "text/ascii_case.h"
#include "text/decimal.h"

namespace gw {

namespace {

constexpr const char *kEmpty = "Empty";
constexpr const char *kNotFound = "Not found";
constexpr const char *kLineEnd = "\r\n";

// A value must stay on its line: a line break inside it would start new
// keys or sections of the file.
std::string one_line(const std::string &value) {
    std::string out = value;
    for (char &c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The reader drops blanks at both ends of a value and then one pair of
// quotes that encloses it; a value that would lose something that way is
// written in quotes, which the reader takes off again.
bool needs_quotes(const std::string &v) {
    if (v.empty()) return false;
    if (is_blank(v.front()) || is_blank(v.back())) return true;
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

void put(std::string &out, const char *key, const std::string &value) {
    std::string v = one_line(value);
    out += key;
    out += '=';
    if (needs_quotes(v))
        out += '"' + v + '"';
    else
        out += v;
    out += kLineEnd;
}

void put_section(std::string &out, int number) {
    out += "[profile " + std::to_string(number) + "]" + kLineEnd;
}

// Sections whose name begins with "profile" are read in the order of the
// number after it; those without a number come after all numbered ones.
constexpr uint64_t kNoNumber = UINT64_MAX;

bool profile_named(const IniSection &s) {
    return s.headed && starts_with_ignoring_case(s.name, "profile");
}

uint64_t profile_number(const std::string &name) {
    size_t i = 7;
    while (i < name.size() && is_blank(name[i]))
        ++i;
    if (i == name.size() || name[i] < '0' || name[i] > '9') return kNoNumber;
    uint64_t v = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        v = v > (kNoNumber - 10) / 10 ? kNoNumber - 1
                                      : v * 10 + static_cast<uint64_t>(name[i] - '0');
    return v;
}

void read_fields(const IniSection &s, AccountProfile &p) {
    auto text = [&](const char *key) {
        const std::string *v = s.find(key);
        return v ? *v : std::string(kEmpty);
    };
    read_string(text("server"), p.server);
    read_string(text("port"), p.port);
    read_string(text("section"), p.section);
    read_string(text("echoed_name"), p.echoed_name);
    read_int(text("auto_connect"), p.auto_connect);
    read_int(text("reconnect"), p.reconnect);
    read_unsigned(text("reconnect_attempts"), p.reconnect_attempts);
    read_unsigned(text("reconnect_seconds"), p.reconnect_seconds);
    read_int(text("save_passwords"), p.save_passwords);
    read_int(text("status"), p.status);
    read_unsigned(text("last_connect"), p.last_connect);
    read_string(text("status_text"), p.status_text);
    read_int(text("always_accept_conf"), p.always_accept_conf);
}

} // namespace

// An empty value still sets the field, to an empty string; an unset field is different, as
// format_settings writes no line for it.
void read_string(const std::string &value, std::optional<std::string> &field) {
    if (value != kEmpty) field = value;
}

void read_int(const std::string &value, int &field) {
    if (value == kEmpty) return;
    int64_t v = decimal_int64(value);
    field = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

void read_unsigned(const std::string &value, uint32_t &field) {
    if (value == kEmpty) return;
    int64_t v = decimal_int64(value);
    if (v > static_cast<int64_t>(UINT32_MAX))
        field = UINT32_MAX;
    else if (v < INT32_MIN)
        field = static_cast<uint32_t>(INT32_MIN);
    else
        field = static_cast<uint32_t>(v);
}

SettingsContent
read_settings_text(std::string_view text,
                   const std::function<AccountProfile *(const std::string &)> &account) {
    std::vector<IniSection> sections = parse_ini(text);
    struct Candidate {
        uint64_t order;
        const IniSection *section;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(sections.size());
    for (const IniSection &s : sections) {
        if (s.headed && equal_ignoring_case(s.name, "novell")) continue;
        candidates.push_back({profile_named(s) ? profile_number(s.name) : kNoNumber, &s});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.order < b.order; });

    SettingsContent out;
    std::unordered_map<AccountProfile *, size_t> index;
    for (const Candidate &c : candidates) {
        const IniSection &s = *c.section;
        const std::string *name = s.find("username");
        if (!name || *name == kNotFound) {
            if (profile_named(s) && !s.lines.empty()) out.kept.push_back({s.lines});
            continue;
        }
        AccountProfile *p = account(*name);
        auto [it, fresh] = index.emplace(p, out.accounts.size());
        if (fresh) out.accounts.push_back({p, std::nullopt});
        const std::string *password = s.find("password");
        if (password && *password != kEmpty) out.accounts[it->second].stored_password = *password;
        read_fields(s, *p);
    }
    return out;
}

std::string
format_settings(const std::vector<AccountProfile> &profiles, const std::vector<KeptSection> &kept,
                const std::function<std::optional<std::string>(const std::string &)> &protect) {
    std::string out = "[novell]";
    out += kLineEnd;
    int n = 0;
    for (const AccountProfile &p : profiles) {
        put_section(out, n++);
        put(out, "username", p.username);
        if (p.password) {
            if (auto stored = protect(*p.password)) put(out, "password", *stored);
        } else if (p.unread_password) {
            put(out, "password", *p.unread_password);
        }
        if (p.server) put(out, "server", *p.server);
        if (p.port) put(out, "port", *p.port);
        if (p.section) put(out, "section", *p.section);
        if (p.echoed_name) put(out, "echoed_name", *p.echoed_name);
        put(out, "auto_connect", std::to_string(p.auto_connect));
        put(out, "reconnect", std::to_string(p.reconnect));
        put(out, "reconnect_attempts", std::to_string(static_cast<int>(p.reconnect_attempts)));
        put(out, "reconnect_seconds", std::to_string(static_cast<int>(p.reconnect_seconds)));
        put(out, "save_passwords", std::to_string(p.save_passwords));
        put(out, "status", std::to_string(p.status));
        put(out, "last_connect", std::to_string(p.last_connect));
        if (p.status_text) put(out, "status_text", *p.status_text);
        put(out, "always_accept_conf", std::to_string(p.always_accept_conf));
    }
    for (const KeptSection &k : kept) {
        put_section(out, n++);
        for (const std::string &line : k.lines)
            out += line + kLineEnd;
    }
    return out;
}

} // namespace gw
