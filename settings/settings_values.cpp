#include "settings/settings_values.h"

#include <climits>

namespace gw {

namespace {

constexpr const char *kEmpty = "Empty";
constexpr const char *kLineEnd = "\r\n";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A value must stay on its line: a line break inside it would start new
// keys or sections of the file.
std::string one_line(const std::string &value) {
    std::string out = value;
    for (char &c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

void put(std::string &out, const char *key, const std::string &value) {
    out += key;
    out += '=';
    out += one_line(value);
    out += kLineEnd;
}

} // namespace

int64_t decimal_value(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t v = 0;
    constexpr uint64_t kLimit = static_cast<uint64_t>(INT64_MAX);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint64_t>(text[i] - '0');
        if (v > kLimit) v = kLimit; // saturate, and keep consuming digits
    }
    return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

void read_string(const std::string &value, std::optional<std::string> &field) {
    if (value != kEmpty) field = value;
}

void read_int(const std::string &value, int &field) {
    if (value == kEmpty) return;
    int64_t v = decimal_value(value);
    field = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

void read_unsigned(const std::string &value, uint32_t &field) {
    if (value == kEmpty) return;
    int64_t v = decimal_value(value);
    if (v > static_cast<int64_t>(UINT32_MAX))
        field = UINT32_MAX;
    else if (v < INT32_MIN)
        field = static_cast<uint32_t>(INT32_MIN);
    else
        field = static_cast<uint32_t>(v);
}

std::string
format_settings(const std::vector<AccountProfile> &profiles,
                const std::function<std::optional<std::string>(const std::string &)> &protect) {
    std::string out = "[novell]";
    out += kLineEnd;
    int n = 0;
    for (const AccountProfile &p : profiles) {
        out += "[profile " + std::to_string(n++) + "]" + kLineEnd;
        put(out, "username", p.username);
        if (p.password)
            if (auto stored = protect(*p.password)) put(out, "password", *stored);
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
    return out;
}

} // namespace gw
