// Placeholder filling: "%name%" is replaced by the parameter of that name
// (letter case ignored, the parameter given last winning), "%%" by one
// percent sign; an unknown name vanishes, and a name left open at the end of
// the text is dropped.
#include "settings/placeholders.h"

#include <cstdio>
#include <cstring>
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

namespace {

// Appends `text` with "&" and "<" escaped as html_escape does.
void append_escaped(std::string &out, const char *text, size_t size) {
    const char *end = text + size;
    while (text < end) {
        const char *run = text;
        while (text < end && *text != '&' && *text != '<')
            ++text;
        out.append(run, static_cast<size_t>(text - run));
        if (text == end) break;
        out += *text == '&' ? "&amp;" : "&lt;";
        ++text;
    }
}

// The parameter a placeholder takes (the last of that name, doubles left
// out), null for none.
const TextParam *string_or_integer(const std::string &name, TextParams params) {
    const TextParam *match = nullptr;
    for (const TextParam &p : params)
        if (p.kind != TextParam::Double && p.name && equal_ignoring_case(name, p.name)) match = &p;
    return match;
}

} // namespace

// The same scan as fill_placeholders: a name is closed by the next "%", and
// one left open at the end is dropped.
PlaceholderText::PlaceholderText(const char *text, bool escape) : escape_(escape) {
    Piece piece;
    std::string run;
    bool in_name = false;
    auto end_run = [&] {
        if (escape_)
            append_escaped(piece.literal, run.data(), run.size());
        else
            piece.literal += run;
        run.clear();
    };
    for (const char *p = text ? text : ""; *p; ++p) {
        if (in_name) {
            if (*p == '%') {
                end_run();
                piece.has_name = true;
                literal_size_ += piece.literal.size();
                pieces_.push_back(std::move(piece));
                piece = Piece{};
                in_name = false;
            } else {
                piece.name += *p;
            }
        } else if (*p == '%') {
            in_name = true;
        } else {
            run += *p;
        }
    }
    end_run();
    piece.name.clear();
    literal_size_ += piece.literal.size();
    pieces_.push_back(std::move(piece));
}

std::string PlaceholderText::fill(TextParams params) const {
    std::string out;
    out.reserve(literal_size_ + 64);
    for (const Piece &piece : pieces_) {
        out += piece.literal;
        if (!piece.has_name) continue;
        const TextParam *p = string_or_integer(piece.name, params);
        if (!p) {
            if (piece.name.empty()) out += '%';
        } else if (p->kind == TextParam::String) {
            const char *s = p->s ? p->s : "";
            if (escape_)
                append_escaped(out, s, std::strlen(s));
            else
                out += s;
        } else {
            render(*p, out); // digits: nothing to escape
        }
    }
    return out;
}

std::string FillPlaceholders(const char *text, TextParams params) {
    return fill_placeholders(text, params, true);
}

} // namespace gw
