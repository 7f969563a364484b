// The converters as first written, kept to compare the fast ones with:
// one straightforward scan, a chain of compares per control word or tag,
// output appended piece by piece.

#include "reference_converters.h"

#include "platform/codepage.h"
#include "platform/locale_data.h"
#include "text/ascii_case.h"
#include "text/decimal.h"
#include "text/number_parse.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gw_reference {

using namespace gw::text_detail;
using gw::ascii_lower;
using gw::decimal_int;
using gw::equal_ignoring_case;
using gw::starts_with_ignoring_case;

int charset_to_codepage(int charset) {
    switch (charset) {
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 437;
    }
}

namespace {

constexpr int kUnknownCodepage = 437; // also what an unmapped character set gives
constexpr unsigned kEnglishUnitedStates = 1033;

// Bytes that end a run of plain body text: the scanner's own, and (outside
// wide-character mode, where text goes straight out) those HTML escapes.
constexpr std::array<bool, 256> make_body_stops(bool with_html) {
    std::array<bool, 256> t{};
    t['\\'] = t['{'] = t['}'] = t['\r'] = t['\n'] = true;
    if (with_html) t['&'] = t['<'] = t['>'] = true;
    return t;
}
constexpr std::array<bool, 256> kBodyStops = make_body_stops(false);
constexpr std::array<bool, 256> kBodyOrHtmlStops = make_body_stops(true);

constexpr std::array<bool, 256> make_word_chars() {
    std::array<bool, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = t[c - 32] = true;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = true;
    t['\''] = true;
    return t;
}
constexpr std::array<bool, 256> kWordChars = make_word_chars();

void append_decimal(std::string &out, int value) {
    char buffer[16];
    char *end = buffer + sizeof buffer, *p = end;
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

// Lower-case hex with at least two digits, as "%02x" writes it.
void append_hex2(std::string &out, unsigned value) {
    static constexpr char digits[] = "0123456789abcdef";
    char buffer[8];
    char *end = buffer + sizeof buffer, *p = end;
    do {
        *--p = digits[value & 15];
        value >>= 4;
    } while (value);
    if (end - p < 2) *--p = '0';
    out.append(p, static_cast<size_t>(end - p));
}

// Bytes that the HTML output cannot take as they are (the line feed only
// because the last one is remembered).
constexpr std::array<bool, 256> make_escape_stops() {
    std::array<bool, 256> t{};
    t['&'] = t['<'] = t['>'] = t['\0'] = t['\n'] = true;
    return t;
}
constexpr std::array<bool, 256> kEscapeStops = make_escape_stops();

struct Rgb {
    int red, green, blue;
};

// Emoticon image codes "<##icqimage00XX>", as they stand in the escaped
// output, and the text each becomes (indexed by the code's number).
constexpr std::string_view kEmoticonPrefix = "&lt;##icqimage00";
constexpr std::string_view kEmoticonSuffix = "&gt;";
constexpr std::string_view kEmoticons[] = {
    ":-)",         ":-O",        ":-|",        ":-/",       ":-(",        ":-{}",
    ":*)",         ":'-(",       ";-)",        ":-@",       ":-&lt;&lt;", ":-X",
    ":-P",         "8-)",        "O-)",        ":-D",       "*ANNOYED*",  "*DISGUSTED*",
    "*DROOLING*",  "*GIGGLING*", "*JOKINGLY*", "*SHOCKED*", "*WHINING*",  "*SURPRISED*",
    "*SURPRISED*", "*IN LOVE*",
};
constexpr size_t kEmoticonCount = sizeof kEmoticons / sizeof kEmoticons[0];
static_assert(kEmoticonCount == 0x1A);

// The number of a code's last two characters (lower-case hex), or -1.
int emoticon_index(char high, char low) {
    int h = (high >= '0' && high <= '1') ? high - '0' : -1;
    int l = is_digit(low) ? low - '0' : (low >= 'a' && low <= 'f') ? low - 'a' + 10 : -1;
    if (h < 0 || l < 0) return -1;
    int index = h * 16 + l;
    return index < static_cast<int>(kEmoticonCount) ? index : -1;
}

// Replaces the emoticon codes in place, left to right and without looking
// at replaced text again; every replacement is shorter than its code.
void replace_emoticons(std::string &html) {
    size_t hit = html.find(kEmoticonPrefix);
    if (hit == std::string::npos) return;
    const size_t code_size = kEmoticonPrefix.size() + 2 + kEmoticonSuffix.size();
    char *data = html.data();
    size_t write = 0, read = 0;
    while (hit != std::string::npos) {
        std::memmove(data + write, data + read, hit - read);
        write += hit - read;
        read = hit;
        int index = -1;
        if (html.size() - hit >= code_size &&
            std::string_view(data + hit + kEmoticonPrefix.size() + 2, kEmoticonSuffix.size()) ==
                kEmoticonSuffix)
            index = emoticon_index(data[hit + kEmoticonPrefix.size()],
                                   data[hit + kEmoticonPrefix.size() + 1]);
        if (index >= 0) {
            std::string_view text = kEmoticons[index];
            std::memcpy(data + write, text.data(), text.size());
            write += text.size();
            read = hit + code_size;
        } else {
            data[write++] = data[read++];
        }
        hit = html.find(kEmoticonPrefix, read);
    }
    std::memmove(data + write, data + read, html.size() - read);
    write += html.size() - read;
    html.resize(write);
}

// Position of the first occurrence of `needle` at or after `from`, found
// again only when the search moves past the one remembered. Font-table
// searches run forward only, so the whole table is scanned once.
class ForwardSearch {
  public:
    ForwardSearch(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}
    size_t at_or_after(size_t from) {
        if (!searched_ || (hit_ != std::string_view::npos && hit_ < from)) {
            hit_ = text_.find(needle_, from);
            searched_ = true;
        }
        return hit_;
    }

  private:
    std::string_view text_, needle_;
    size_t hit_ = std::string_view::npos;
    bool searched_ = false;
};

class RtfScanner {
  public:
    RtfScanner(std::string_view rtf, bool wide)
        : in_(rtf.substr(0, rtf.find('\0'))), wide_(wide),
          codepage_(platform::locale_ansi_codepage(kEnglishUnitedStates)) {
        out_.reserve(in_.size() + in_.size() / 4 + 64);
    }

    std::string run() {
        const size_t n = in_.size();
        const std::array<bool, 256> &text_stops = wide_ ? kBodyStops : kBodyOrHtmlStops;
        size_t i = 0;
        while (i < n) {
            const char c = in_[i];
            if (depth_ > 0) {
                if (c == '{') {
                    ++depth_;
                    group_append("{");
                    ++i;
                } else if (c == '}') {
                    if (--depth_ == 0) end_group();
                    ++i;
                } else {
                    size_t j = i + 1;
                    while (j < n && in_[j] != '{' && in_[j] != '}')
                        ++j;
                    group_append(in_.substr(i, j - i));
                    i = j;
                }
            } else if (c == '\\') {
                // The word: letters, digits and apostrophes; one that begins
                // with an apostrophe (a hex escape) is complete at three.
                const size_t start = i + 1;
                size_t j = start;
                if (j < n && in_[j] == '\'') {
                    const size_t limit = n - start < 3 ? n : start + 3;
                    while (j < limit && kWordChars[static_cast<unsigned char>(in_[j])])
                        ++j;
                } else {
                    while (j < n && kWordChars[static_cast<unsigned char>(in_[j])])
                        ++j;
                }
                if (j == n) break; // a word still open at the end is not acted on
                i = end_word(start, j);
            } else if (c == '{') {
                if (started_) depth_ = 1;
                started_ = true;
                ++i;
            } else if (c == '}' || c == '\r' || c == '\n') {
                ++i;
            } else if (c == '&' || c == '<' || c == '>') {
                add_text(in_.substr(i, 1));
                ++i;
            } else {
                size_t j = i + 1;
                while (j < n && !text_stops[static_cast<unsigned char>(in_[j])])
                    ++j;
                if (wide_)
                    pending_.append(in_.data() + i, j - i);
                else
                    out_.append(in_.data() + i, j - i); // nothing in it to escape
                i = j;
            }
        }
        flush();
        if (last_line_feed_ != std::string::npos) out_.erase(last_line_feed_, 1);
        replace_emoticons(out_);
        return std::move(out_);
    }

  private:
    // ---- output ---------------------------------------------------------

    // Message text reaches the HTML escaped, so that a sender's "<" or "&"
    // shows as typed and cannot make markup. NUL bytes are dropped: the
    // result is a C string for the host.
    void emit_escaped(std::string_view s) {
        size_t i = 0;
        while (i < s.size()) {
            size_t j = i;
            while (j < s.size() && !kEscapeStops[static_cast<unsigned char>(s[j])])
                ++j;
            out_.append(s.data() + i, j - i);
            if (j == s.size()) break;
            switch (s[j]) {
            case '&':
                out_.append("&amp;");
                break;
            case '<':
                out_.append("&lt;");
                break;
            case '>':
                out_.append("&gt;");
                break;
            case '\n':
                last_line_feed_ = out_.size();
                out_.push_back('\n');
                break;
            default:
                break; // NUL
            }
            i = j + 1;
        }
    }

    // Text bytes in the code page in force. Outside wide-character mode
    // they pass unconverted, so they can go straight to the output.
    void add_text(std::string_view bytes) {
        if (wide_)
            pending_.append(bytes);
        else
            emit_escaped(bytes);
    }

    void flush() {
        if (pending_.empty()) return;
        scratch_.clear();
        if (!platform::codepage_to_utf8(codepage_, pending_, scratch_)) {
            // A code page the system cannot convert: ASCII is kept, every
            // other byte shows as the replacement character.
            for (char b : pending_) {
                if (static_cast<unsigned char>(b) < 0x80)
                    scratch_.push_back(b);
                else
                    scratch_.append("\xEF\xBF\xBD");
            }
        }
        emit_escaped(scratch_);
        pending_.clear();
    }

    // `open` is the tag up to the "#" of its colour, e.g. <font color="#.
    void emit_colour_tag(std::string_view open, int position) {
        if (position < 1 || static_cast<size_t>(position) > colours_.size()) return;
        const Rgb &c = colours_[static_cast<size_t>(position) - 1];
        out_.append(open);
        append_hex2(out_, static_cast<unsigned>(c.red));
        append_hex2(out_, static_cast<unsigned>(c.green));
        append_hex2(out_, static_cast<unsigned>(c.blue));
        out_.append("\">");
    }

    // ---- control words ----------------------------------------------------

    // The word in_[start, i) has ended at byte i; acts on it and returns
    // where the scan goes on.
    size_t end_word(size_t start, size_t i) {
        bool rescan = true;
        std::string_view w = in_.substr(start, i - start);
        if (w.empty()) {
            w = in_.substr(i, 1); // a control symbol
            ++i;
        }
        const bool hex = w[0] == '\'';
        if (!hex) flush();
        if (i < in_.size() && in_[i] == ' ') rescan = false; // the blank only ends the word

        if (w == "\\" || w == "{" || w == "}") {
            out_.append(w);
            return i;
        }
        if (hex) {
            unsigned value = 0;
            for (char d : w.substr(1))
                value = value * 16 + static_cast<unsigned>(hex_digit_value(d));
            char byte = static_cast<char>(value & 0xFF);
            add_text(std::string_view(&byte, 1));
            return i;
        }
        if (w.size() >= 2 && ascii_lower(w[0]) == 'u' && is_digit(w[1])) {
            char16_t unit =
                static_cast<char16_t>(static_cast<unsigned>(decimal_int(w.substr(1))) & 0xFFFF);
            scratch_.clear();
            platform::append_utf16_unit_as_utf8(scratch_, unit);
            emit_escaped(scratch_);
            return i + 1; // the byte that ended it is dropped
        }
        act(w);
        return rescan ? i : i + 1;
    }

    void act(std::string_view w) {
        if (equal_ignoring_case(w, "b"))
            out_.append("<b>");
        else if (equal_ignoring_case(w, "b0"))
            out_.append("</b>");
        else if (equal_ignoring_case(w, "i"))
            out_.append("<i>");
        else if (equal_ignoring_case(w, "i0"))
            out_.append("</i>");
        else if (equal_ignoring_case(w, "ul"))
            out_.append("<u>");
        else if (equal_ignoring_case(w, "ulnone"))
            out_.append("</u>");
        else if (equal_ignoring_case(w, "line"))
            out_.append("<br>");
        else if (starts_with_ignoring_case(w, "cf"))
            emit_colour_tag("<font color=\"#", decimal_int(w.substr(2)));
        else if (starts_with_ignoring_case(w, "highlight"))
            emit_colour_tag("<font back=\"#", decimal_int(w.substr(9)));
        else if (starts_with_ignoring_case(w, "fs")) {
            out_.append("<font size=\"");
            append_decimal(out_, decimal_int(w.substr(2)) / 2);
            out_.append("\">");
        } else if (starts_with_ignoring_case(w, "lang")) {
            codepage_ =
                platform::locale_ansi_codepage(static_cast<unsigned>(decimal_int(w.substr(4))));
        } else if (w.size() >= 2 && ascii_lower(w[0]) == 'f' && is_digit(w[1])) {
            // Font N is at index N; past the list the system's code page (0).
            size_t font = static_cast<size_t>(decimal_int(w.substr(1)));
            int cp = font < fonts_.size() ? fonts_[font] : 0;
            if (cp != kUnknownCodepage) codepage_ = cp;
        }
    }

    // ---- collected groups ---------------------------------------------------

    // Only the colour and font tables are read from groups, so the text of
    // any other group is not kept once its start rules them out.
    void group_append(std::string_view s) {
        if (!group_kept_) return;
        group_.append(s);
        if (group_decided_) return;
        static constexpr std::string_view colour = "\\colortbl", font = "\\fonttbl";
        size_t n = group_.size();
        auto could_be = [&](std::string_view table) {
            size_t m = n < table.size() ? n : table.size();
            for (size_t k = 0; k < m; ++k)
                if (ascii_lower(group_[k]) != table[k]) return false;
            return true;
        };
        bool c = could_be(colour), f = could_be(font);
        if (!c && !f) {
            group_kept_ = false;
            group_.clear();
        } else if (n >= colour.size()) {
            group_decided_ = true;
        }
    }

    void end_group() {
        if (group_kept_) {
            std::string_view g = group_;
            if (starts_with_ignoring_case(g, "\\colortbl"))
                colour_table(g);
            else if (starts_with_ignoring_case(g, "\\fonttbl"))
                font_table(g);
        }
        group_.clear();
        group_kept_ = true;
        group_decided_ = false;
    }

    void colour_table(std::string_view g) {
        size_t start = 0;
        while (start <= g.size()) {
            size_t end = g.find(';', start);
            if (end == std::string_view::npos) end = g.size();
            std::string_view token = g.substr(start, end - start);
            start = end + 1;
            if (token.empty() || !starts_with_ignoring_case(token, "\\red")) continue;
            size_t red = token.find("red"), green = token.find("green"), blue = token.find("blue");
            if (red == std::string_view::npos || green == std::string_view::npos ||
                blue == std::string_view::npos)
                continue;
            // Red is read from the token cut before "green" and "blue".
            size_t cut = green < blue ? green : blue;
            std::string_view head = token.substr(0, cut);
            size_t red_in_head = head.find("red");
            Rgb c;
            c.red = red_in_head == std::string_view::npos
                        ? 0
                        : decimal_int(head.substr(red_in_head + 3));
            c.green = decimal_int(token.substr(green + 5));
            c.blue = decimal_int(token.substr(blue + 4));
            colours_.push_back(c);
        }
    }

    // The number right after a keyword, read from at most 10 characters.
    static int number_after(std::string_view g, size_t pos, size_t keyword) {
        std::string_view rest = g.substr(pos + keyword);
        return decimal_int(rest.substr(0, 10));
    }

    void font_table(std::string_view g) {
        ForwardSearch cpg(g, "\\cpg-"), charset(g, "\\fcharset");
        size_t from = 0;
        char needle[16];
        for (int number = 0; number < INT_MAX; ++number) {
            int len = std::snprintf(needle, sizeof needle, "\\f%d", number);
            size_t at = g.find(std::string_view(needle, static_cast<size_t>(len)), from);
            if (at == std::string_view::npos) break;
            from = at + 1;
            size_t p = cpg.at_or_after(at);
            if (p != std::string_view::npos) {
                fonts_.push_back(number_after(g, p, 5));
                continue;
            }
            p = charset.at_or_after(at);
            if (p != std::string_view::npos) {
                int cp = charset_to_codepage(number_after(g, p, 9));
                fonts_.push_back(cp);
                codepage_ = cp;
            }
        }
    }

    std::string_view in_;
    bool wide_;
    int codepage_;
    std::string out_;
    std::string pending_; // wide-character mode only: text not yet converted
    std::string scratch_; // conversion results on their way to the output
    std::string group_;
    bool group_kept_ = true;
    bool group_decided_ = false;
    std::vector<int> fonts_;
    std::vector<Rgb> colours_;
    bool started_ = false;
    size_t depth_ = 0;
    size_t last_line_feed_ = std::string::npos;
};

} // namespace

std::string rtf_to_html(std::string_view rtf, bool wide) { return RtfScanner(rtf, wide).run(); }

} // namespace gw_reference
