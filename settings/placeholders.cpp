// Placeholder filling: "%name%" is replaced by the parameter of that name
// (letter case ignored, the parameter given last winning), "%%" by one
// percent sign; an unknown name vanishes, and a name left open at the end of
// the text is dropped.
#include "settings/placeholders.h"

#include <cstdio>
#include <string>

#include "text/ascii_case.h"

namespace gw {

namespace {

// An integer renders in decimal, at most 9 characters; a double as "%.03f",
// at most 1023.
void render(const TextParam &p, std::string &out) {
    switch (p.kind) {
    case TextParam::String:
        out += p.s ? p.s : "";
        break;
    case TextParam::Integer:
        out += std::to_string(p.i).substr(0, 9);
        break;
    case TextParam::Double: {
        char buf[1024];
        int n = std::snprintf(buf, sizeof buf, "%.03f", p.d);
        if (n > 0) out.append(buf, static_cast<size_t>(n) < sizeof buf ? n : sizeof buf - 1);
        break;
    }
    }
}

void resolve(const std::string &name, TextParams params, bool doubles, std::string &out) {
    const TextParam *match = nullptr;
    for (const TextParam &p : params) // the last match wins
        if ((doubles || p.kind != TextParam::Double) && p.name && equal_ignoring_case(name, p.name))
            match = &p;
    if (match)
        render(*match, out);
    else if (name.empty())
        out += '%';
}

} // namespace

std::string fill_placeholders(const char *text, TextParams params, bool doubles) {
    if (!text) return {};
    std::string out;
    std::string name;
    bool in_name = false;
    bool closing_seen = false;
    // The terminating zero is scanned too: it ends a placeholder closed by
    // the text's last character.
    for (const char *p = text;; ++p) {
        char c = *p;
        if (closing_seen) {
            in_name = closing_seen = false;
            resolve(name, params, doubles, out);
            name.clear();
        }
        if (c == 0) break;
        if (c == '%') {
            if (in_name)
                closing_seen = true;
            else
                in_name = true;
        } else if (in_name) {
            name += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FillPlaceholders(const char *text, TextParams params) {
    return fill_placeholders(text, params, true);
}

} // namespace gw
