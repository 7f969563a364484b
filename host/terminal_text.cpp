#include "host/terminal_text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace gw::gwhost {

namespace {

struct Style {
    bool bold = false, italic = false, underline = false;
    int colour = -1; // 0..7, -1 for the terminal's own
};

std::string lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The nearest of the eight terminal colours to "#rrggbb" or a colour name.
int colour_of(std::string value) {
    value = lower(value);
    static const char *const names[] = {"black", "red",     "green", "yellow",
                                        "blue",  "magenta", "cyan",  "white"};
    for (int i = 0; i < 8; ++i)
        if (value == names[i]) return i;
    if (value.size() == 7 && value[0] == '#') {
        long rgb = std::strtol(value.c_str() + 1, nullptr, 16);
        int r = (rgb >> 16 & 0xFF) >= 0x80, g = (rgb >> 8 & 0xFF) >= 0x80, b = (rgb & 0xFF) >= 0x80;
        return r | g << 1 | b << 2;
    }
    return -1;
}

// The value of attribute `name` inside a tag's text ("font color=red").
std::string attribute(const std::string &tag, const std::string &name) {
    std::string l = lower(tag);
    size_t at = l.find(name + "=");
    if (at == std::string::npos) return {};
    size_t begin = at + name.size() + 1;
    char quote = begin < tag.size() ? tag[begin] : 0;
    if (quote == '"' || quote == '\'') {
        size_t end = tag.find(quote, begin + 1);
        return tag.substr(begin + 1,
                          end == std::string::npos ? std::string::npos : end - begin - 1);
    }
    size_t end = tag.find_first_of(" \t>", begin);
    return tag.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string entity(const std::string &name) {
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    if (name == "nbsp") return " ";
    if (name.size() > 1 && name[0] == '#') {
        long code = name[1] == 'x' || name[1] == 'X' ? std::strtol(name.c_str() + 2, nullptr, 16)
                                                     : std::strtol(name.c_str() + 1, nullptr, 10);
        std::string out;
        if (code <= 0 || code > 0x10FFFF) return "?";
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return out;
    }
    return {};
}

std::string sequence(const Style &s) {
    std::string out = "\x1b[0";
    if (s.bold) out += ";1";
    if (s.italic) out += ";3";
    if (s.underline) out += ";4";
    if (s.colour >= 0) out += ";3" + std::to_string(s.colour);
    return out + "m";
}

} // namespace

std::string terminal_text(const std::string &html, bool attributes) {
    std::vector<std::pair<std::string, Style>> open; // tag name, style before it
    Style style;
    std::string out;
    bool styled = false;
    auto restyle = [&](const Style &next) {
        style = next;
        if (!attributes) return;
        out += sequence(style);
        styled = true;
    };
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            size_t end = html.find('>', i);
            if (end == std::string::npos) {
                out += html.substr(i);
                break;
            }
            std::string tag = html.substr(i + 1, end - i - 1);
            i = end + 1;
            bool closing = !tag.empty() && tag[0] == '/';
            std::string name = lower(
                tag.substr(closing ? 1 : 0, tag.find_first_of(" \t/", 1) - (closing ? 1 : 0)));
            if (name == "br" || name == "p" || name == "div") {
                if (!closing && name == "br") out += '\n';
                continue;
            }
            if (name == "img") {
                out += attribute(tag, "alt");
                continue;
            }
            if (closing) {
                for (size_t k = open.size(); k-- > 0;) {
                    if (open[k].first == name) {
                        Style before = open[k].second;
                        open.resize(k);
                        restyle(before);
                        break;
                    }
                }
                continue;
            }
            Style next = style;
            if (name == "b" || name == "strong")
                next.bold = true;
            else if (name == "i" || name == "em")
                next.italic = true;
            else if (name == "u")
                next.underline = true;
            else if (name == "font")
                next.colour = colour_of(attribute(tag, "color"));
            else
                continue;
            open.emplace_back(name, style);
            restyle(next);
        } else if (c == '&') {
            size_t end = html.find(';', i);
            std::string decoded = end != std::string::npos && end - i <= 10
                                      ? entity(html.substr(i + 1, end - i - 1))
                                      : std::string();
            if (decoded.empty()) {
                out += c;
                ++i;
            } else {
                out += decoded;
                i = end + 1;
            }
        } else {
            out += c;
            ++i;
        }
    }
    if (styled) out += "\x1b[0m";
    return out;
}

} // namespace gw::gwhost
