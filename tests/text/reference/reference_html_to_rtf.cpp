// The converters as first written, kept to compare the fast ones with:
// one straightforward scan, a chain of compares per control word or tag,
// output appended piece by piece.

#include "reference_converters.h"

#include "platform/codepage.h"
#include "text/ascii_case.h"
#include "text/decimal.h"
#include "text/language_lookup.h"
#include "text/number_parse.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gw_reference {

using namespace gw::text_detail;
using gw::ascii_lower;
using gw::decimal_int;
using gw::equal_ignoring_case;
using gw::starts_with_ignoring_case;

namespace {

// In force until a LANG attribute changes it; it agrees with the \ansicpg1252 of the header.
constexpr int kStartCodepage = 1252;
constexpr std::string_view kDefaultFace = "Arial";

// Each component 0 to 255.
struct Rgb {
    int red, green, blue;
};

// "#RRGGBB": the first character is skipped unread; a missing or non-hex
// character counts as 0.
Rgb parse_colour(std::string_view value) {
    // "#FF8000" gives 15*16+15 = 255, 8*16+0 = 128 and 0. The bounds check lets a short value
    // through: "#F" gives 240, 0, 0.
    auto at = [&](size_t i) { return i < value.size() ? hex_digit_value(value[i]) : 0; };
    return {at(1) * 16 + at(2), at(3) * 16 + at(4), at(5) * 16 + at(6)};
}

// The attributes of a FONT tag's inner text (between "<" and ">"), in the
// order written: `visit(name, value)` for each.
template <typename Visit> void for_each_attribute(std::string_view inner, Visit visit) {
    // Everything up to the first blank is the tag name, so a tag without a blank has no
    // attributes.
    size_t pos = inner.find(' ');
    if (pos == std::string_view::npos) return;
    ++pos;
    for (;;) {
        // An attribute needs its "=", so trailing words without one end the walk unvisited.
        size_t eq = inner.find('=', pos);
        if (eq == std::string_view::npos) return;
        size_t name_start = pos;
        while (name_start < eq && inner[name_start] == ' ')
            ++name_start;
        std::string_view name = inner.substr(name_start, eq - name_start);
        size_t v = eq + 1;
        while (v < inner.size() && inner[v] == ' ')
            ++v;
        std::string_view value;
        // A quoted value may hold blanks, as in face="Times New Roman"; an unquoted one ends at
        // the next blank.
        if (v < inner.size() && inner[v] == '"') {
            size_t close = inner.find('"', v + 1);
            if (close == std::string_view::npos) return; // unclosed quote: the attribute is dropped
            value = inner.substr(v + 1, close - v - 1);
            pos = close + 1;
        } else {
            size_t space = inner.find(' ', v);
            if (space == std::string_view::npos) {
                value = inner.substr(v);
                // From the end of the text the next search for "=" finds nothing, which ends the
                // loop.
                pos = inner.size();
            } else {
                value = inner.substr(v, space - v);
                pos = space + 1;
            }
        }
        // Both arguments are views into the tag, so they last as long as the HTML they came from.
        visit(name, value);
    }
}

// The tag name's start: "<", then leading spaces skipped.
size_t name_start(std::string_view html, size_t lt) {
    // Once opens_tag has held for `lt`, a ">" lies ahead and stops this loop at the latest, so the
    // returned index can be read.
    size_t i = lt + 1;
    while (i < html.size() && html[i] == ' ')
        ++i;
    return i;
}

// A LANG value resolved once per conversion: the look-ups may be slow (the
// system's multi-language object) and a message repeats its languages.
struct Language {
    unsigned lcid;
    int charset;
    // -1 until the second pass first asks for it.
    int codepage;
};

// Two passes are needed because RTF puts its font and colour tables ahead of the text that refers
// to them by number. collect() gathers the tables, write_header() prints them, and write_body()
// looks up positions in them. An object serves one conversion, and the input must outlive it since
// views into it are kept.
class HtmlToRtf {
  public:
    HtmlToRtf(std::string_view html, bool wide)
        : in_(html), wide_(wide), last_gt_(html.rfind('>')) {}

    std::string run() {
        collect();
        // From here on language() also resolves code pages, which the body alone uses.
        pass_ = 2;
        out_.reserve(in_.size() + in_.size() / 2 + 256);
        write_header();
        write_body();
        return std::move(out_);
    }

  private:
    // The test for npos is needed because npos is the largest size_t and would compare greater
    // than `lt`.
    bool opens_tag(size_t lt) const { return last_gt_ != std::string_view::npos && last_gt_ > lt; }

    // Call this after opens_tag(lt) has held; otherwise there is no ">" to measure to.
    std::string_view inner_text(size_t lt) const {
        size_t gt = in_.find('>', lt + 1);
        return in_.substr(lt + 1, gt - lt - 1);
    }

    // ---- first pass: colour table, font table, face -------------------------

    void collect() {
        size_t i = in_.find('<');
        while (i != std::string_view::npos) {
            size_t next = i + 1;
            if (opens_tag(i)) {
                // write_tag resumes at the same place after a tag it does not know, so both passes
                // agree on what is a FONT tag: in "<<font>" neither sees one.
                next = i + 2;
                if (starts_with_ignoring_case(in_.substr(name_start(in_, i)), "font")) {
                    std::string_view inner = inner_text(i);
                    // COLOR and BACK share one table. FACE applies to the whole document, the last
                    // one winning.
                    for_each_attribute(inner, [&](std::string_view name, std::string_view value) {
                        if (equal_ignoring_case(name, "color") || equal_ignoring_case(name, "back"))
                            add_colour(parse_colour(value));
                        else if (equal_ignoring_case(name, "face"))
                            face_ = value;
                        else if (equal_ignoring_case(name, "lang"))
                            add_charset(language(value).charset);
                    });
                    // Jumping behind the ">" keeps a "<" inside an attribute value from being
                    // taken for a tag.
                    next = i + 1 + inner.size() + 1;
                }
            }
            i = next < in_.size() ? in_.find('<', next) : std::string_view::npos;
        }
    }

    // The cache key is the tag as spelled, so "RU" and "ru" are looked up separately. The returned
    // reference stays good when later languages are added, as unordered_map does not move its
    // elements.
    const Language &language(std::string_view tag) {
        auto it = languages_.find(std::string(tag));
        if (it == languages_.end()) {
            unsigned lcid = gw::language_tag_to_lcid(tag);
            it = languages_.emplace(std::string(tag), Language{lcid, gw::lcid_to_charset(lcid), -1})
                     .first;
        }
        if (it->second.codepage < 0 && pass_ == 2)
            it->second.codepage = gw::language_tag_to_codepage(tag);
        return it->second;
    }

    // Packs the colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000. Two colours cannot collide
    // while each component stays within 0 to 255.
    static uint32_t key(const Rgb &c) {
        return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 |
               static_cast<uint32_t>(c.blue);
    }

    void add_colour(const Rgb &c) {
        // emplace leaves an existing entry alone, so a repeated colour keeps its first position
        // and is not stored twice. Positions start at 1 because entry 0 of the RTF table is the
        // empty one.
        if (colour_positions_.emplace(key(c), colours_.size() + 1).second) colours_.push_back(c);
    }

    // The index in this list becomes the font number N of \fN, so the order must not change
    // between the header and the body.
    void add_charset(int charset) {
        for (int known : charsets_)
            if (known == charset) return;
        charsets_.push_back(charset);
    }

    // ---- header ---------------------------------------------------------------

    void append_number(long long value) {
        char buffer[24];
        char *end = buffer + sizeof buffer, *p = end;
        // Negating in unsigned arithmetic also works for the smallest long long, whose positive
        // counterpart does not fit the type.
        unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0) *--p = '-';
        out_.append(p, static_cast<size_t>(end - p));
    }

    void append_word(std::string_view word, long long value, std::string_view after) {
        out_.append(word);
        append_number(value);
        out_.append(after);
    }

    // The parameters turn ints into the long long that "%lld" requires, and printf ignores
    // arguments the format does not use. Output beyond 95 characters would be cut.
    void appendf(const char *format, long long a, long long b = 0, long long c = 0) {
        char buffer[96];
        int len = std::snprintf(buffer, sizeof buffer, format, a, b, c);
        if (len > 0)
            out_.append(buffer, static_cast<size_t>(len) < sizeof buffer ? static_cast<size_t>(len)
                                                                         : sizeof buffer - 1);
    }

    void write_header() {
        std::string_view face = face_ ? *face_ : kDefaultFace;
        out_.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
        if (charsets_.empty()) {
            out_.append("{\\f0\\fnil\\fcharset0 ").append(face).append(";}}\r\n");
        } else {
            for (size_t k = 0; k < charsets_.size(); ++k) {
                // Each character set gets its own font entry with the same face. For 204 and then
                // 0 this writes {\f0\fnil\fcharset204 Arial;}{\f1\fnil\fcharset0 Arial;}.
                appendf("{\\f%lld\\fnil\\fcharset%lld ", static_cast<long long>(k), charsets_[k]);
                out_.append(face).append(";}");
            }
            out_.append("}\r\n");
        }
        // The bare ";" is entry 0, the reader's automatic colour. It is why add_colour counts from
        // 1 and why \cf1 below names the black entry when no colour was found.
        out_.append("{\\colortbl ;");
        if (colours_.empty()) out_.append("\\red0\\green0\\blue0;");
        for (const Rgb &c : colours_)
            appendf("\\red%lld\\green%lld\\blue%lld;", c.red, c.green, c.blue);
        out_.append("}\r\n\\viewkind4\\uc1\\pard");
        if (charsets_.empty()) out_.append("\\f0");
        if (colours_.empty()) out_.append("\\cf1");
        // The header ends in a control word without its delimiter.
        header_ends_in_letter_ = !charsets_.empty() && !colours_.empty();
        at_header_end_ = true;
    }

    // ---- second pass: the body --------------------------------------------------

    void write_body() {
        const size_t n = in_.size();
        size_t i = 0;
        while (i < n) {
            if (in_[i] != '<') {
                size_t lt = in_.find('<', i);
                if (lt == std::string_view::npos) lt = n;
                // Text is gathered up to the next tag and converted in one go.
                pending_.append(in_.substr(i, lt - i));
                i = lt;
                continue;
            }
            if (!opens_tag(i)) {
                // Straight to the output, ahead of any pending text.
                append_direct("<<");
                ++i;
                continue;
            }
            // The text must go out before the tag is handled, because a LANG attribute switches
            // codepage_ and the text belongs to the earlier one.
            write_pending();
            i = write_tag(i);
        }
        write_pending();
        append_direct("\\par\r\n}");
    }

    // Writes the tag that opens at `lt`; returns where the walk goes on.
    size_t write_tag(size_t lt) {
        size_t name_at = name_start(in_, lt);
        std::string_view name = in_.substr(name_at);
        std::string_view inner = inner_text(lt);
        size_t behind = lt + 1 + inner.size() + 1;
        // Names match by prefix, so the order of the checks matters: "body" has to be caught here
        // before "b" in the next list turns it into \b, and there "br" stands ahead of "b".
        static constexpr std::string_view silent[] = {"body", "/body", "html", "/html"};
        static constexpr std::pair<std::string_view, std::string_view> words[] = {
            {"br", "\\line "}, {"b", "\\b "},  {"/b", "\\b0 "},     {"i", "\\i "},
            {"/i", "\\i0 "},   {"u", "\\ul "}, {"/u", "\\ulnone "},
        };
        if (starts_with_ignoring_case(name, "font")) {
            write_font_attributes(inner);
            return behind;
        }
        for (std::string_view s : silent)
            if (starts_with_ignoring_case(name, s)) return behind;
        for (const auto &[prefix, word] : words) {
            if (starts_with_ignoring_case(name, prefix)) {
                append_direct(word);
                return behind;
            }
        }
        // Not ours: "<" and the name's first byte, then the rest as text.
        append_direct("<");
        if (in_[name_at] != '>') out_.push_back(in_[name_at]);
        return lt + 2;
    }

    void write_font_attributes(std::string_view inner) {
        // A FONT tag that writes nothing, such as one with just FACE, leaves the header as the
        // last output, so the next text may still need a separating blank.
        const size_t before = out_.size();
        for_each_attribute(inner, [&](std::string_view name, std::string_view value) {
            if (equal_ignoring_case(name, "color") || equal_ignoring_case(name, "back")) {
                size_t position = colour_position(parse_colour(value));
                if (position)
                    append_word(equal_ignoring_case(name, "color") ? "\\cf" : "\\highlight",
                                static_cast<long long>(position), " ");
            } else if (equal_ignoring_case(name, "lang")) {
                const Language &lang = language(value);
                // Takes effect for the text that follows. With "ru" as the first language this
                // sets 1251 and writes "\f0\lang1049 ", 1049 being 0x0419.
                codepage_ = lang.codepage;
                for (size_t k = 0; k < charsets_.size(); ++k) {
                    if (charsets_[k] == lang.charset) {
                        append_word("\\f", static_cast<long long>(k), "\\lang");
                        append_number(lang.lcid);
                        out_.push_back(' ');
                        break;
                    }
                }
            } else if (equal_ignoring_case(name, "size")) {
                // RTF counts font sizes in half points, so size 12 becomes \fs24. Multiplying as
                // long long keeps a huge value from overflowing.
                append_word("\\fs", 2LL * decimal_int(value), " ");
            }
        });
        if (out_.size() != before) at_header_end_ = false;
    }

    // Returns 0 for a colour that is not in the table, and the caller then writes nothing.
    size_t colour_position(const Rgb &c) const {
        auto it = colour_positions_.find(key(c));
        return it == colour_positions_.end() ? 0 : it->second;
    }

    void append_direct(std::string_view s) {
        out_.append(s);
        at_header_end_ = false;
    }

    // Would an RTF reader take this byte, written right behind the header,
    // as part of the header's last control word?
    bool absorbed_by_header(char c) const {
        // RtfScanner reads letters, digits and apostrophes as one word, so "Hi" right after \cf1
        // would make the word "cf1Hi". A blank would be swallowed as the delimiter.
        if (c == ' ' || c == '\'' || is_digit(c) || (c >= 'a' && c <= 'z') ||
            (c >= 'A' && c <= 'Z'))
            return true;
        // After a letter, as in \pard, a "-" starts a negative parameter; after the digit of \f0
        // or \cf1 it cannot.
        return header_ends_in_letter_ && c == '-';
    }

    void write_pending() {
        if (pending_.empty()) return;
        std::string_view bytes = pending_;
        int cp = 0; // the code page the bytes are in: the system's when unconverted
        if (wide_) {
            converted_.clear();
            cp = codepage_;
            // Three attempts: the code page in force, then the system's, then by hand. `cp` has to
            // follow the attempt that succeeded, because is_lead_byte below is asked about it.
            if (!platform::utf8_to_codepage(cp, pending_, converted_)) {
                cp = 0;
                converted_.clear();
                if (!platform::utf8_to_codepage(cp, pending_, converted_)) {
                    converted_.clear();
                    // ASCII is kept and a longer sequence becomes a single "?", so "ab\xC3\xA9"
                    // gives "ab?". A length of 0 still advances by one byte, or the loop would not
                    // end.
                    for (size_t i = 0; i < pending_.size();) {
                        size_t len =
                            platform::utf8_sequence_length(std::string_view(pending_).substr(i));
                        converted_.push_back(len == 1 ? pending_[i] : '?');
                        i += len ? len : 1;
                    }
                }
            }
            bytes = converted_;
        }
        // The reader takes this blank as the delimiter, so the text's own first character
        // survives: "5" after \cf1 is written as "\cf1 5" and not "\cf15".
        if (at_header_end_ && !bytes.empty() && absorbed_by_header(bytes[0])) out_.push_back(' ');
        at_header_end_ = false;
        static constexpr char hex[] = "0123456789abcdef";
        auto append_hex = [&](unsigned char b) {
            char e[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
            out_.append(e, 4);
        };
        // In code page 932 the pair 83 5C becomes \'83\'5c, and the index moves past both bytes. A
        // lead byte at the very end is escaped alone.
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80) {
                out_.push_back(static_cast<char>(b));
                continue;
            }
            append_hex(b);
            // The second byte of a double-byte character may be a backslash
            // or a brace: written as it is it would break the document.
            if (i + 1 < bytes.size() && platform::is_lead_byte(cp, b))
                append_hex(static_cast<unsigned char>(bytes[++i]));
        }
        pending_.clear();
    }

    std::string_view in_;
    bool wide_;
    size_t last_gt_;
    std::vector<Rgb> colours_;
    std::unordered_map<uint32_t, size_t> colour_positions_; // colour -> position from 1
    std::vector<int> charsets_;
    // Empty means no FACE was seen and Arial is used; a FACE with an empty value is still a value
    // and gives an empty font name.
    std::optional<std::string_view> face_;
    std::unordered_map<std::string, Language> languages_;
    int pass_ = 1;
    int codepage_ = kStartCodepage;
    // Text since the last tag, still in the input's encoding.
    std::string pending_;
    std::string converted_;
    std::string out_;
    bool header_ends_in_letter_ = false;
    bool at_header_end_ = false;
};

} // namespace

// With `wide` the input is UTF-8 and is converted to the code page of each language; without it
// the bytes are escaped as they are.
std::string html_to_rtf(std::string_view html, bool wide) { return HtmlToRtf(html, wide).run(); }

std::string strip_tags(std::string_view text) {
    // Entries without ">" also match tags with attributes, such as "<font size=2>". Those with it
    // match the bare tag alone, which keeps "<b>" from taking "<br>".
    static constexpr std::string_view dropped[] = {
        "<body",  "</body>",  "<b>",     "</b>",    "<i>",   "</i>",    "<p>",      "</p>",
        "<u>",    "</u>",     "<head",   "</head>", "<font", "</font>", "<html",    "</html>",
        "<table", "</table>", "<a href", "</a>",    "<hr>",  "</hr>",   "<img src", "</img>",
    };
    static constexpr std::string_view breaks[] = {"<br>", "</br>"};
    const size_t last_gt = text.rfind('>');
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, lt - i));
        i = lt;
        // No ">" follows, so this "<" is plain text. The check also guarantees that the search for
        // ">" further down succeeds.
        if (last_gt == std::string_view::npos || last_gt < lt) {
            out.push_back('<');
            ++i;
            continue;
        }
        std::string_view rest = text.substr(lt);
        bool drop = false, line_break = false;
        for (std::string_view p : dropped)
            if (starts_with_ignoring_case(rest, p)) {
                drop = true;
                break;
            }
        for (std::string_view p : breaks)
            if (!drop && starts_with_ignoring_case(rest, p)) line_break = true;
        if (drop || line_break) {
            if (line_break) out.append("\r\n");
            i = text.find('>', lt + 1) + 1;
        } else {
            // Just the "<" is copied and the scan goes on right behind it, so a known tag inside
            // an unknown one is still removed: "<x<b>" gives "<x".
            out.push_back('<');
            ++i;
        }
    }
    return out;
}

} // namespace gw_reference
