#include "text/html_to_rtf.h"

#include "platform/codepage.h"
#include "platform/codepage_table.h"
#include "text/ascii_case.h"
#include "text/decimal.h"
#include "text/language_lookup.h"
#include "text/number_parse.h"
#include "text/output_buffer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gw {

using namespace text_detail;

namespace {

constexpr int kStartCodepage = 1252;

// Bytes written as hex escapes.
constexpr ByteClasses make_high_bytes() {
    ByteClasses t{};
    for (int b = 0x80; b < 0x100; ++b)
        t[b] = 1;
    return t;
}
constexpr ByteClasses kHighBytes = make_high_bytes();

// Bytes that end a run of unconverted text: hex escapes and tags.
constexpr ByteClasses make_text_stops() {
    ByteClasses t = make_high_bytes();
    t['<'] = 1;
    return t;
}
constexpr ByteClasses kTextStops = make_text_stops();
// Filled when the library loads: too large a table for every compiler to
// evaluate at compile time.
const PairClasses kTextStopPairs = make_pair_classes(kTextStops);
constexpr std::string_view kDefaultFace = "Arial";

// Each component 0 to 255.
struct Rgb {
    int red, green, blue;
};

// "#RRGGBB": the first character is skipped unread; a missing or non-hex
// character counts as 0.
Rgb parse_colour(std::string_view value) {
    auto at = [&](size_t i) { return i < value.size() ? hex_digit_value(value[i]) : 0; };
    // "#FF8000" gives 15 * 16 + 15 = 255, then 8 * 16 + 0 = 128, then 0.
    return {at(1) * 16 + at(2), at(3) * 16 + at(4), at(5) * 16 + at(6)};
}

// The attributes of a FONT tag's inner text (between "<" and ">"), in the
// order written: `visit(name, value)` for each.
// Position of the first `c` at or after `from` in a tag's short text; a
// plain loop costs less there than a call to the library's search.
size_t find_in_tag(std::string_view s, char c, size_t from) {
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] == c) return i;
    return std::string_view::npos;
}

// The FONT attributes the converter reads (names compared without regard
// to case).
enum class Attribute { kOther, kColor, kBack, kFace, kLang, kSize };

Attribute attribute_of(std::string_view name) {
    if (name.size() == 5)
        return equal_ignoring_case(name, "color") ? Attribute::kColor : Attribute::kOther;
    if (name.size() != 4) return Attribute::kOther;
    switch (ascii_lower(name[0])) {
    case 'b':
        return equal_ignoring_case(name, "back") ? Attribute::kBack : Attribute::kOther;
    case 'f':
        return equal_ignoring_case(name, "face") ? Attribute::kFace : Attribute::kOther;
    case 'l':
        return equal_ignoring_case(name, "lang") ? Attribute::kLang : Attribute::kOther;
    case 's':
        return equal_ignoring_case(name, "size") ? Attribute::kSize : Attribute::kOther;
    default:
        return Attribute::kOther;
    }
}

template <typename Visit> void for_each_attribute(std::string_view inner, Visit visit) {
    size_t pos = find_in_tag(inner, ' ', 0);
    if (pos == std::string_view::npos) return;
    ++pos;
    for (;;) {
        size_t eq = find_in_tag(inner, '=', pos);
        if (eq == std::string_view::npos) return;
        size_t name_start = pos;
        while (name_start < eq && inner[name_start] == ' ')
            ++name_start;
        std::string_view name = inner.substr(name_start, eq - name_start);
        size_t v = eq + 1;
        while (v < inner.size() && inner[v] == ' ')
            ++v;
        std::string_view value;
        if (v < inner.size() && inner[v] == '"') {
            size_t close = find_in_tag(inner, '"', v + 1);
            if (close == std::string_view::npos) return; // unclosed quote: the attribute is dropped
            value = inner.substr(v + 1, close - v - 1);
            pos = close + 1;
        } else {
            size_t space = find_in_tag(inner, ' ', v);
            if (space == std::string_view::npos) {
                value = inner.substr(v);
                pos = inner.size();
            } else {
                value = inner.substr(v, space - v);
                pos = space + 1;
            }
        }
        visit(name, value);
    }
}

// The tag name's start: "<", then leading spaces skipped.
size_t name_start(std::string_view html, size_t lt) {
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
    // Stays -1 until the second pass asks for it.
    int codepage;
};

class HtmlToRtf {
  public:
    HtmlToRtf(std::string_view html, bool wide)
        : in_(html), wide_(wide), last_gt_(html.rfind('>')),
          out_(html.size() + html.size() / 2 + 256) {}

    std::string run() {
        // Room for the FONT tags a message of chat formatting has, so that
        // the lists are not copied as they grow.
        font_tags_.reserve(in_.size() / 64);
        font_attributes_.reserve(in_.size() / 32);
        collect();
        pass_ = 2;
        write_header();
        write_body();
        return out_.take();
    }

  private:
    // A "<" with no ">" anywhere behind it is plain text. Comparing with the last ">" settles this
    // without a new search for each "<".
    bool opens_tag(size_t lt) const { return last_gt_ != std::string_view::npos && last_gt_ > lt; }

    // The text between the "<" at `lt` and the first ">" after it. Both
    // passes ask with ever larger `lt`, so the ">" found last is reused
    // until `lt` passes it: every byte is searched once per pass, however
    // many "<" share one ">".
    std::string_view inner_text(size_t lt) {
        if (next_gt_ == std::string_view::npos || next_gt_ <= lt) {
            // Most tags are short: their first bytes are looked at before
            // the library's search is called. A ">" follows (the tag opens),
            // so the look stops at the last one at the latest.
            size_t k = lt + 1;
            for (const size_t near = k + 8; k < near && in_[k] != '>'; ++k) {
            }
            next_gt_ = in_[k] == '>' ? k : in_.find('>', k);
        }
        return in_.substr(lt + 1, next_gt_ - lt - 1);
    }

    // ---- first pass: colour table, font table, face -------------------------

    void collect() {
        next_gt_ = std::string_view::npos;
        size_t i = in_.find('<');
        while (i != std::string_view::npos) {
            size_t next = i + 1;
            if (opens_tag(i)) {
                next = i + 2;
                if (starts_with_ignoring_case(in_.substr(name_start(in_, i)), "font")) {
                    std::string_view inner = inner_text(i);
                    // What the tag writes is known now: kept for the second
                    // pass, which meets the same tag again.
                    font_tags_.push_back({i, font_attributes_.size(), 0});
                    for_each_attribute(inner, [&](std::string_view name, std::string_view value) {
                        switch (attribute_of(name)) {
                        case Attribute::kColor:
                            font_attributes_.push_back(
                                {FontAttribute::kColour, add_colour(parse_colour(value)), nullptr});
                            break;
                        case Attribute::kBack:
                            font_attributes_.push_back(
                                {FontAttribute::kBack, add_colour(parse_colour(value)), nullptr});
                            break;
                        case Attribute::kFace:
                            face_ = value;
                            break;
                        case Attribute::kLang: {
                            LanguageEntry &lang = language(value);
                            add_charset(lang.second.charset);
                            font_attributes_.push_back({FontAttribute::kLang, 0, &lang});
                            break;
                        }
                        case Attribute::kSize:
                            font_attributes_.push_back(
                                {FontAttribute::kSize, 2LL * decimal_int(value), nullptr});
                            break;
                        case Attribute::kOther:
                            break;
                        }
                    });
                    font_tags_.back().end = font_attributes_.size();
                    next = i + 1 + inner.size() + 1;
                }
            }
            i = next < in_.size() ? in_.find('<', next) : std::string_view::npos;
        }
    }

    using LanguageEntry = std::pair<const std::string_view, Language>;

    LanguageEntry &language(std::string_view tag) {
        auto it = languages_.find(tag);
        if (it == languages_.end()) {
            unsigned lcid = language_tag_to_lcid(tag);
            it = languages_.emplace(tag, Language{lcid, lcid_to_charset(lcid), -1}).first;
        }
        return pass_ == 2 ? (resolved(*it), *it) : *it;
    }

    // The entry with its code page, which only the second pass needs.
    static const Language &resolved(LanguageEntry &entry) {
        if (entry.second.codepage < 0)
            entry.second.codepage = language_tag_to_codepage(entry.first);
        return entry.second;
    }

    static uint32_t key(const Rgb &c) {
        return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 |
               static_cast<uint32_t>(c.blue);
    }

    // The colour's position in the table, counted from 1.
    long long add_colour(const Rgb &c) {
        auto [it, added] = colour_positions_.emplace(key(c), colours_.size() + 1);
        if (added) colours_.push_back(c);
        return static_cast<long long>(it->second);
    }

    void add_charset(int charset) {
        for (int known : charsets_)
            if (known == charset) return;
        charsets_.push_back(charset);
    }

    // ---- header ---------------------------------------------------------------

    void append_number(long long value) {
        if (value >= 0 && value < 10) {
            out_.push_back(static_cast<char>('0' + value));
            return;
        }
        char buffer[24];
        char *end = buffer + sizeof buffer, *p = end;
        unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0) *--p = '-';
        out_.append(p, static_cast<size_t>(end - p));
    }

    template <size_t N, size_t M>
    void append_word(const char (&word)[N], long long value, const char (&after)[M]) {
        out_.append_literal(word);
        append_number(value);
        out_.append_literal(after);
    }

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
            out_.append("{\\f0\\fnil\\fcharset0 ");
            out_.append(face);
            out_.append(";}}\r\n");
        } else {
            for (size_t k = 0; k < charsets_.size(); ++k) {
                appendf("{\\f%lld\\fnil\\fcharset%lld ", static_cast<long long>(k), charsets_[k]);
                out_.append(face);
                out_.append(";}");
            }
            out_.append("}\r\n");
        }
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

    // One walk finds the tags and writes the text between them as it is
    // met; only text that must be converted by the system is first cut out
    // as a whole run.
    void write_body() {
        next_gt_ = std::string_view::npos;
        lead_cp_ = 0;
        single_byte_ = platform::byte_table(0) != nullptr;
        const unsigned char *const begin = reinterpret_cast<const unsigned char *>(in_.data());
        const unsigned char *const end = begin + in_.size();
        const unsigned char *p = begin;
        while (p < end) {
            if (*p != '<') {
                const size_t out_mark = out_.size();
                const bool header_mark = at_header_end_;
                const unsigned char *run = p;
                if (wide_ && (at_header_end_ || !current_table())) {
                    const void *lt = std::memchr(p, '<', static_cast<size_t>(end - p));
                    p = lt ? static_cast<const unsigned char *>(lt) : end;
                    write_text(std::string_view(reinterpret_cast<const char *>(run),
                                                static_cast<size_t>(p - run)));
                } else {
                    if (at_header_end_ && absorbed_by_header(static_cast<char>(*p)))
                        out_.push_back(' ');
                    at_header_end_ = false;
                    p = wide_ ? write_converted_run(p, end) : write_unconverted_run(p, end);
                }
                if (p < end && !opens_tag(static_cast<size_t>(p - begin))) {
                    // The text since the last tag goes out behind the "<<" of
                    // the "<"s to come: written again, in that order.
                    out_.truncate(out_mark);
                    at_header_end_ = header_mark;
                    write_tail(static_cast<size_t>(run - begin));
                    break;
                }
                continue;
            }
            const size_t lt = static_cast<size_t>(p - begin);
            if (!opens_tag(lt)) {
                write_tail(lt);
                break;
            }
            p = begin + write_tag(lt);
        }
        append_direct("\\par\r\n}");
    }

    // Text up to the next "<" or the end, unconverted; returns where it ends.
    const unsigned char *write_unconverted_run(const unsigned char *p, const unsigned char *end) {
        for (;;) {
            p = copy_plain(p, end, kTextStops, kTextStopPairs, out_);
            if (p == end || *p == '<') return p;
            do { // bytes of 0x80 or more come in groups
                const unsigned char b = *p++;
                append_hex(b);
                // A run ends before the next "<".
                if (!single_byte_ && p < end && *p != '<' && platform::is_lead_byte(0, b))
                    append_hex(*p++);
            } while (p < end && *p >= 0x80);
        }
    }

    // The same converted by table_; ASCII stands for itself there, so only
    // the other characters are converted, as they come.
    const unsigned char *write_converted_run(const unsigned char *p, const unsigned char *end) {
        for (;;) {
            p = copy_plain(p, end, kTextStops, kTextStopPairs, out_);
            if (p == end || *p == '<') return p;
            const unsigned char *q = p + 1;
            while (q < end && *q >= 0x80)
                ++q;
            const size_t n = static_cast<size_t>(q - p);
            if (converted_.size() < n) converted_.resize(n);
            const char *to = converted_.data();
            const char *to_end =
                table_->from_utf8(std::string_view(reinterpret_cast<const char *>(p), n),
                                  converted_.data(), missing_);
            for (; to < to_end; ++to) {
                if (static_cast<unsigned char>(*to) >= 0x80)
                    append_hex(static_cast<unsigned char>(*to));
                else
                    out_.push_back(*to);
            }
            p = q;
        }
    }

    // The table of the code page in force, if it converts through one.
    // A message switches between a few code pages: the tables of the last
    // ones met are kept at hand.
    const platform::SingleByteTable *current_table() {
        if (codepage_ == table_cp_) return table_;
        KnownTable *known = nullptr;
        for (KnownTable &k : known_tables_)
            if (k.cp == codepage_) known = &k;
        if (!known) {
            known = &known_tables_[next_known_table_++ % known_tables_.size()];
            known->cp = codepage_;
            known->table = platform::utf8_to_codepage_table(codepage_, known->missing);
        }
        table_cp_ = codepage_;
        table_ = known->table;
        missing_ = known->missing;
        return table_;
    }

    // From `from` on no "<" opens a tag: each goes straight to the output as
    // "<<", ahead of the text around them, which is written after them all.
    void write_tail(size_t from) {
        std::string_view rest = in_.substr(from);
        size_t lt = rest.find('<');
        if (lt == std::string_view::npos) {
            write_text(rest);
            return;
        }
        tail_.clear();
        while (lt != std::string_view::npos) {
            append_direct("<<");
            tail_.append(rest.substr(0, lt));
            rest.remove_prefix(lt + 1);
            lt = rest.find('<');
        }
        tail_.append(rest);
        write_text(tail_);
    }

    // Writes the tag that opens at `lt`; returns where the walk goes on.
    // The name is matched by its start, in the order: FONT, BODY, /BODY,
    // HTML, /HTML, BR, B, /B, I, /I, U, /U.
    size_t write_tag(size_t lt) {
        const size_t name_at = name_start(in_, lt);
        const std::string_view name = in_.substr(name_at);
        // Where the walk goes on behind a tag of ours.
        auto behind = [&] { return lt + 1 + inner_text(lt).size() + 1; };
        switch (ascii_lower(name[0])) { // a ">" follows, so the name is not empty
        case 'f':
            if (!starts_with_ignoring_case(name, "font")) break;
            write_font_attributes(lt, inner_text(lt));
            return behind();
        case 'b':
            if (starts_with_ignoring_case(name, "body")) return behind();
            if (name.size() > 1 && ascii_lower(name[1]) == 'r')
                append_direct("\\line ");
            else
                append_direct("\\b ");
            return behind();
        case 'h':
            if (!starts_with_ignoring_case(name, "html")) break;
            return behind();
        case 'i':
            append_direct("\\i ");
            return behind();
        case 'u':
            append_direct("\\ul ");
            return behind();
        case '/':
            switch (name.size() > 1 ? ascii_lower(name[1]) : '\0') {
            case 'b':
                if (starts_with_ignoring_case(name, "/body")) return behind();
                append_direct("\\b0 ");
                return behind();
            case 'h':
                if (!starts_with_ignoring_case(name, "/html")) break;
                return behind();
            case 'i':
                append_direct("\\i0 ");
                return behind();
            case 'u':
                append_direct("\\ulnone ");
                return behind();
            default:
                break;
            }
            break;
        default:
            break;
        }
        // Not ours: "<" and the name's first byte, then the rest as text.
        append_direct("<");
        if (in_[name_at] != '>') out_.push_back(in_[name_at]);
        return lt + 2;
    }

    // The control words of the FONT tag at `lt`, as the first pass found
    // its attributes.
    void write_font_attributes(size_t lt, std::string_view inner) {
        while (next_font_tag_ < font_tags_.size() && font_tags_[next_font_tag_].lt < lt)
            ++next_font_tag_;
        if (next_font_tag_ == font_tags_.size() || font_tags_[next_font_tag_].lt != lt) {
            parse_font_attributes(inner); // not met by the first pass
            return;
        }
        const FontTag &tag = font_tags_[next_font_tag_++];
        const size_t before = out_.size();
        for (size_t k = tag.first; k < tag.end; ++k) {
            const FontAttribute &a = font_attributes_[k];
            switch (a.kind) {
            case FontAttribute::kColour:
                append_word("\\cf", a.number, " ");
                break;
            case FontAttribute::kBack:
                append_word("\\highlight", a.number, " ");
                break;
            case FontAttribute::kLang:
                write_language(resolved(*a.language));
                break;
            case FontAttribute::kSize:
                append_word("\\fs", a.number, " ");
                break;
            }
        }
        if (out_.size() != before) at_header_end_ = false;
    }

    void write_language(const Language &lang) {
        codepage_ = lang.codepage;
        for (size_t k = 0; k < charsets_.size(); ++k) {
            if (charsets_[k] == lang.charset) {
                append_word("\\f", static_cast<long long>(k), "\\lang");
                append_number(lang.lcid);
                out_.push_back(' ');
                break;
            }
        }
    }

    void parse_font_attributes(std::string_view inner) {
        const size_t before = out_.size();
        for_each_attribute(inner, [&](std::string_view name, std::string_view value) {
            if (equal_ignoring_case(name, "color") || equal_ignoring_case(name, "back")) {
                size_t position = colour_position(parse_colour(value));
                if (position) {
                    if (equal_ignoring_case(name, "color"))
                        append_word("\\cf", static_cast<long long>(position), " ");
                    else
                        append_word("\\highlight", static_cast<long long>(position), " ");
                }
            } else if (equal_ignoring_case(name, "lang")) {
                write_language(language(value).second);
            } else if (equal_ignoring_case(name, "size")) {
                append_word("\\fs", 2LL * decimal_int(value), " ");
            }
        });
        if (out_.size() != before) at_header_end_ = false;
    }

    size_t colour_position(const Rgb &c) const {
        auto it = colour_positions_.find(key(c));
        return it == colour_positions_.end() ? 0 : it->second;
    }

    template <size_t N> void append_direct(const char (&s)[N]) {
        out_.append_literal(s);
        at_header_end_ = false;
    }

    // Would an RTF reader take this byte, written right behind the header,
    // as part of the header's last control word?
    bool absorbed_by_header(char c) const {
        if (c == ' ' || is_digit(c)) return true;
        return header_ends_in_letter_ &&
               ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-');
    }

    // A run of plain text: in wide-character mode converted from UTF-8 to
    // the code page in force, then written with every byte of 0x80 or more
    // as a hex escape.
    void write_text(std::string_view run) {
        if (run.empty()) return;
        if (wide_ && !at_header_end_ && current_table()) {
            const unsigned char *p = reinterpret_cast<const unsigned char *>(run.data());
            write_converted_run(p, p + run.size()); // the run holds no "<"
            return;
        }
        std::string_view bytes = run;
        int cp = 0; // the code page the bytes are in: the system's when unconverted
        if (wide_) {
            converted_.clear();
            cp = codepage_;
            if (!platform::utf8_to_codepage(cp, run, converted_)) {
                cp = 0;
                converted_.clear();
                if (!platform::utf8_to_codepage(cp, run, converted_)) {
                    converted_.clear();
                    for (size_t i = 0; i < run.size();) {
                        size_t len = platform::utf8_sequence_length(run.substr(i));
                        converted_.push_back(len == 1 ? run[i] : '?');
                        i += len ? len : 1;
                    }
                }
            }
            bytes = converted_;
        }
        if (at_header_end_ && !bytes.empty() && absorbed_by_header(bytes[0])) out_.push_back(' ');
        at_header_end_ = false;
        if (cp != lead_cp_) {
            lead_cp_ = cp;
            single_byte_ = platform::byte_table(cp) != nullptr;
        }
        write_escaped(bytes, cp);
    }

    void append_hex(unsigned char b) {
        static constexpr char hex[] = "0123456789abcdef";
        char *o = out_.room(4);
        o[0] = '\\';
        o[1] = '\'';
        o[2] = hex[b >> 4];
        o[3] = hex[b & 15];
        out_.set_cursor(o + 4);
    }

    void write_escaped(std::string_view bytes, int cp) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
        const unsigned char *end = p + bytes.size();
        for (;;) {
            p = copy_plain(p, end, kHighBytes, out_);
            if (p == end) return;
            const unsigned char b = *p++;
            append_hex(b);
            // The second byte of a double-byte character may be a backslash
            // or a brace: written as it is it would break the document.
            if (!single_byte_ && p < end && platform::is_lead_byte(cp, b)) append_hex(*p++);
        }
    }

    std::string_view in_;
    bool wide_;
    size_t last_gt_;
    size_t next_gt_ = std::string_view::npos; // the ">" inner_text found last
    std::vector<Rgb> colours_;
    std::unordered_map<uint32_t, size_t> colour_positions_; // colour -> position from 1
    std::vector<int> charsets_;
    std::optional<std::string_view> face_;
    std::unordered_map<std::string_view, Language> languages_; // tags in the input
    int pass_ = 1;
    // The FONT tags of the first pass and what their attributes write.
    struct FontAttribute {
        enum Kind : unsigned char { kColour, kBack, kLang, kSize } kind;
        long long number; // colour position or font size
        LanguageEntry *language;
    };
    struct FontTag {
        size_t lt;         // where its "<" is
        size_t first, end; // its attributes in font_attributes_
    };
    std::vector<FontAttribute> font_attributes_;
    std::vector<FontTag> font_tags_;
    size_t next_font_tag_ = 0; // the next one the second pass can meet
    int codepage_ = kStartCodepage;
    struct KnownTable {
        int cp = -1;
        const platform::SingleByteTable *table = nullptr;
        char missing = '?';
    };
    std::array<KnownTable, 4> known_tables_;
    size_t next_known_table_ = 0;
    int table_cp_ = -1; // the code page table_ was looked up for
    const platform::SingleByteTable *table_ = nullptr;
    char missing_ = '?';
    int lead_cp_ = -1;         // the code page single_byte_ was found for
    bool single_byte_ = false; // no byte of lead_cp_ opens a two-byte character
    std::string tail_;         // the text behind the last tag
    std::string converted_;
    OutputBuffer out_;
    bool header_ends_in_letter_ = false;
    bool at_header_end_ = false;
};

} // namespace

std::string html_to_rtf(std::string_view html, bool wide) { return HtmlToRtf(html, wide).run(); }

std::string strip_tags(std::string_view text) {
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
            out.push_back('<');
            ++i;
        }
    }
    return out;
}

} // namespace gw
