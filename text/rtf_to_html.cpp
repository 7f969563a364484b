#include "text/rtf_to_html.h"

#include "platform/codepage.h"
#include "platform/codepage_table.h"
#include "platform/locale_data.h"
#include "text/ascii_case.h"
#include "text/decimal.h"
#include "text/number_parse.h"
#include "text/output_buffer.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace gw {

using namespace text_detail;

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

// Classes of the bytes of the body, outside groups and control words.
enum BodyClass : unsigned char {
    kText = 0,   // plain text
    kControl,    // "\\"
    kOpen,       // "{"
    kDropped,    // "}", carriage return, line feed
    kHtmlSpecial // "&", "<", ">": text that the HTML output escapes
};

// Outside wide-character mode text goes straight out, so the HTML escapes
// end a run of it; in wide-character mode they are escaped after conversion.
constexpr ByteClasses make_body_classes(bool wide) {
    ByteClasses t{};
    t['\\'] = kControl;
    t['{'] = kOpen;
    t['}'] = t['\r'] = t['\n'] = kDropped;
    if (!wide) t['&'] = t['<'] = t['>'] = kHtmlSpecial;
    return t;
}
constexpr ByteClasses kNarrowBody = make_body_classes(false);
constexpr ByteClasses kWideBody = make_body_classes(true);
// Filled when the library loads: too large a table for every compiler to
// evaluate at compile time.
const PairClasses kNarrowBodyPairs = make_pair_classes(kNarrowBody);

// Inside a collected group only the braces count.
constexpr ByteClasses make_group_classes() {
    ByteClasses t{};
    t['{'] = t['}'] = 1;
    return t;
}
constexpr ByteClasses kGroupBytes = make_group_classes();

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

constexpr std::array<unsigned char, 256> make_hex_values() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<unsigned char>(hex_digit_value(static_cast<char>(c)));
    return t;
}
// The value of a hex digit; any other character counts as 0.
constexpr std::array<unsigned char, 256> kHexValues = make_hex_values();

// The number at the end of a control word, as decimal_int reads it: the word
// holds no blank or sign, so only the digits up to the first other
// character count.
// Whether a control word begins with, or is, a word given in lower case.
// The word holds letters and digits only, so setting the case bit is
// enough to compare its letters without regard to case.
template <size_t N> bool word_begins(const char *w, size_t size, const char (&lower)[N]) {
    if (size < N - 1) return false;
    for (size_t k = 0; k + 1 < N; ++k)
        if ((w[k] | 0x20) != lower[k]) return false;
    return true;
}
template <size_t N> bool word_is(const char *w, size_t size, const char (&lower)[N]) {
    return size == N - 1 && word_begins(w, size, lower);
}

inline int word_number(const char *digits, size_t size) {
    unsigned value = 0;
    for (size_t k = 0; k < size && is_digit(digits[k]); ++k) {
        if (value >= 214748364u) // one more digit may leave the range of int
            return decimal_int(std::string_view(digits, size));
        value = value * 10 + static_cast<unsigned>(digits[k] - '0');
    }
    return static_cast<int>(value);
}

void append_decimal(OutputBuffer &out, int value) {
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
void append_hex2(OutputBuffer &out, unsigned value) {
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
// because the last one is remembered, NUL because it is dropped).
constexpr ByteClasses make_escape_classes() {
    ByteClasses t{};
    t['&'] = t['<'] = t['>'] = t['\0'] = t['\n'] = 1;
    return t;
}
constexpr ByteClasses kEscapeBytes = make_escape_classes();

// The escaped UTF-8 text of every byte of one single-byte code page, so
// that converted text is written in one step. Built once per code page and
// thread.
class EscapedCodepage {
  public:
    explicit EscapedCodepage(const platform::SingleByteTable &table) {
        for (unsigned b = 0; b < 256; ++b) {
            std::string_view utf8 = table.utf8_of(static_cast<unsigned char>(b));
            Entry &e = entries_[b];
            e.line_feed = utf8 == "\n";
            if (utf8 == "&")
                utf8 = "&amp;";
            else if (utf8 == "<")
                utf8 = "&lt;";
            else if (utf8 == ">")
                utf8 = "&gt;";
            else if (utf8 == std::string_view("", 1))
                utf8 = std::string_view("", 0); // NUL is dropped
            std::memcpy(e.bytes, utf8.data(), utf8.size());
            e.size = static_cast<unsigned char>(utf8.size());
            plain_[b] = utf8.size() == 1 && static_cast<unsigned char>(utf8[0]) == b && !e.line_feed
                            ? 0
                            : 1;
        }
    }

    // Appends the escaped text of `bytes`; `line_feed` is set to the output
    // position of the last line feed written, if any.
    void write(std::string_view bytes, OutputBuffer &out, size_t &line_feed) const {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
        const unsigned char *end = p + bytes.size();
        for (;;) {
            p = copy_plain(p, end, plain_, out);
            if (p == end) return;
            const Entry &e = entries_[*p++];
            char *o = out.room(sizeof e.bytes);
            std::memcpy(o, e.bytes, sizeof e.bytes); // the whole entry; `size` of it counts
            if (e.line_feed) line_feed = out.size();
            out.set_cursor(o + e.size);
        }
    }

  private:
    struct Entry {
        char bytes[8];
        unsigned char size;
        bool line_feed;
    };
    Entry entries_[256] = {};
    ByteClasses plain_;
};

// This thread's escaped tables, one per system table met (there are a few
// dozen single-byte code pages at most).
const EscapedCodepage &escaped_codepage(const platform::SingleByteTable *table) {
    struct Cached {
        const platform::SingleByteTable *table;
        std::unique_ptr<EscapedCodepage> escaped;
    };
    thread_local std::vector<Cached> cache;
    for (const Cached &c : cache)
        if (c.table == table) return *c.escaped;
    cache.push_back({table, std::make_unique<EscapedCodepage>(*table)});
    return *cache.back().escaped;
}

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
constexpr size_t kEmoticonCodeSize = kEmoticonPrefix.size() + 2 + kEmoticonSuffix.size();

// The number of a code's last two characters (lower-case hex), or -1.
int emoticon_index(char high, char low) {
    int h = (high >= '0' && high <= '1') ? high - '0' : -1;
    int l = is_digit(low) ? low - '0' : (low >= 'a' && low <= 'f') ? low - 'a' + 10 : -1;
    if (h < 0 || l < 0) return -1;
    int index = h * 16 + l;
    return index < static_cast<int>(kEmoticonCount) ? index : -1;
}

// Where emoticon codes may start in the finished HTML: at every "&lt;" the
// escaping wrote, when it kept count of them, else wherever one is found.
class EmoticonCandidates {
  public:
    // `lt_at`: the output positions of every "&lt;", ascending, or null;
    // `removed` the position of a byte erased from the output since.
    EmoticonCandidates(const std::string &html, const std::vector<size_t> *lt_at, size_t removed)
        : html_(html), lt_at_(lt_at), removed_(removed) {}

    // The first position at or after `from` where a code's prefix stands.
    size_t next(size_t from) {
        if (!lt_at_) return html_.find(kEmoticonPrefix, from);
        for (; k_ < lt_at_->size(); ++k_) {
            size_t at = (*lt_at_)[k_];
            if (at > removed_) --at;
            if (at >= from && html_.compare(at, kEmoticonPrefix.size(), kEmoticonPrefix) == 0)
                return at;
        }
        return std::string::npos;
    }

  private:
    const std::string &html_;
    const std::vector<size_t> *lt_at_;
    size_t removed_;
    size_t k_ = 0;
};

// Replaces the emoticon codes in place, left to right and without looking
// at replaced text again; every replacement is shorter than its code.
// Text before `from` is left as it is.
void replace_emoticons(std::string &html, EmoticonCandidates candidates, size_t from) {
    size_t hit = candidates.next(from);
    if (hit == std::string::npos) return;
    char *data = html.data();
    size_t write = from, read = from;
    while (hit != std::string::npos) {
        std::memmove(data + write, data + read, hit - read);
        write += hit - read;
        read = hit;
        int index = -1;
        if (html.size() - hit >= kEmoticonCodeSize &&
            std::string_view(data + hit + kEmoticonPrefix.size() + 2, kEmoticonSuffix.size()) ==
                kEmoticonSuffix)
            index = emoticon_index(data[hit + kEmoticonPrefix.size()],
                                   data[hit + kEmoticonPrefix.size() + 1]);
        if (index >= 0) {
            std::string_view text = kEmoticons[index];
            std::memcpy(data + write, text.data(), text.size());
            write += text.size();
            read = hit + kEmoticonCodeSize;
        } else {
            data[write++] = data[read++];
        }
        hit = candidates.next(read);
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
          codepage_(wide ? platform::locale_ansi_codepage(kEnglishUnitedStates) : 0),
          out_(in_.size() + in_.size() / 4 + 64), replace_as_written_(!wide) {}

    std::string run() { return wide_ ? scan<true>() : scan<false>(); }

  private:
    // The main scan, made once per mode so that the mode's byte classes
    // are constants of the loop.
    template <bool kWide> std::string scan() {
        const unsigned char *const end = reinterpret_cast<const unsigned char *>(in_.end());
        const ByteClasses &body = kWide ? kWideBody : kNarrowBody;
        const unsigned char *p = reinterpret_cast<const unsigned char *>(in_.data());
        // Behind the last byte that cannot be part of a word, every byte can:
        // a word that starts there is still open at the end.
        word_end_ = end;
        while (word_end_ > p && kWordChars[word_end_[-1]])
            --word_end_;
        if (word_end_ > p) --word_end_;
        while (p < end) {
            const unsigned char c = body[*p];
            if (c == kText) {
                if constexpr (kWide) {
                    const unsigned char *q = p + 1;
                    while (q < end && !body[*q])
                        ++q;
                    pending_.append(reinterpret_cast<const char *>(p), static_cast<size_t>(q - p));
                    p = q;
                } else {
                    // Nothing in it to escape.
                    p = copy_plain(p, end, kNarrowBody, kNarrowBodyPairs, out_);
                }
            } else if (c == kControl) {
                p = control(p + 1, end);
                if (!p) return finish(); // a word still open at the end is not acted on
            } else if (c == kOpen) {
                ++p;
                if (started_) {
                    depth_ = 1;
                    while (depth_ > 0 && p < end)
                        p = group_bytes(p, end);
                }
                started_ = true;
            } else if (c == kDropped) {
                ++p;
            } else { // an HTML special, outside wide-character mode
                emit_escaped_byte(static_cast<char>(*p));
                ++p;
            }
        }
        return finish();
    }

    std::string finish() {
        flush();
        std::string html = out_.take();
        if (last_line_feed_ != std::string::npos) html.erase(last_line_feed_, 1);
        if (escaped_lt_ && !replace_as_written_)
            replace_emoticons(
                html, EmoticonCandidates(html, lt_counted_ ? &lt_at_ : nullptr, last_line_feed_),
                replaced_up_to_);
        return html;
    }

    // Inside a collected group, at `p`: takes the next brace or the run of
    // bytes up to it; returns where the scan goes on.
    const unsigned char *group_bytes(const unsigned char *p, const unsigned char *end) {
        if (*p == '{') {
            ++depth_;
            group_append("{");
            return p + 1;
        }
        if (*p == '}') {
            if (--depth_ == 0) end_group();
            return p + 1;
        }
        const unsigned char *q = p + 1;
        while (q < end && !kGroupBytes[*q])
            ++q;
        group_append(
            std::string_view(reinterpret_cast<const char *>(p), static_cast<size_t>(q - p)));
        return q;
    }

    // ---- output ---------------------------------------------------------

    // Message text reaches the HTML escaped, so that a sender's "<" or "&"
    // shows as typed and cannot make markup. NUL bytes are dropped: the
    // result is a C string for the host.
    void emit_escaped_byte(char c) {
        switch (c) {
        case '&':
            out_.append_literal("&amp;");
            break;
        case '<':
            if (lt_counted_) count_lt();
            out_.append_literal("&lt;");
            escaped_lt_ = true;
            break;
        case '>':
            out_.append_literal("&gt;");
            if (replace_as_written_) replace_code_behind();
            break;
        case '\n':
            replace_as_written_ = false; // the last one is erased: codes may close over it
            last_line_feed_ = out_.size();
            out_.push_back('\n');
            break;
        case '\0':
            break;
        default:
            out_.push_back(c);
            break;
        }
    }

    // Just after a "&gt;": replaces the emoticon code that it ends, if any,
    // so that the finished text need not be moved. Codes cannot overlap, so
    // one found here is one the search over the finished text would find.
    [[gnu::noinline]] void replace_code_behind() {
        char *const cursor = out_.room(0);
        if (out_.size() - replaced_up_to_ < kEmoticonCodeSize) return;
        char *const code = cursor - kEmoticonCodeSize;
        if (std::memcmp(code, kEmoticonPrefix.data(), kEmoticonPrefix.size()) != 0) return;
        const int index =
            emoticon_index(code[kEmoticonPrefix.size()], code[kEmoticonPrefix.size() + 1]);
        if (index < 0) return;
        const std::string_view text = kEmoticons[index];
        std::memcpy(code, text.data(), text.size());
        out_.set_cursor(code + text.size());
        replaced_up_to_ = out_.size();
        if (lt_counted_) lt_at_.pop_back(); // the code's own "&lt;", the last one written
    }

    [[gnu::noinline]] void count_lt() {
        if (lt_at_.size() < in_.size() / 8)
            lt_at_.push_back(out_.size());
        else
            lt_counted_ = false;
    }

    void emit_escaped(std::string_view s) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data());
        const unsigned char *end = p + s.size();
        for (;;) {
            p = copy_plain(p, end, kEscapeBytes, out_);
            if (p == end) return;
            emit_escaped_byte(static_cast<char>(*p++));
        }
    }

    // Text bytes in the code page in force. Outside wide-character mode
    // they pass unconverted, so they can go straight to the output.
    void add_text_byte(char byte) {
        if (wide_)
            pending_.push_back(byte);
        else
            emit_escaped_byte(byte);
    }

    void flush() {
        if (!pending_.empty()) convert_pending();
    }

    void convert_pending() {
        const int cp = codepage();
        if (cp != table_cp_) {
            // A message switches between a few code pages: the tables of
            // the last ones met are kept at hand.
            KnownTable *known = nullptr;
            for (KnownTable &k : known_tables_)
                if (k.cp == cp) known = &k;
            if (!known) {
                known = &known_tables_[next_known_table_++ % known_tables_.size()];
                known->cp = cp;
                const platform::SingleByteTable *table = platform::byte_table(cp);
                known->table = table ? &escaped_codepage(table) : nullptr;
            }
            table_cp_ = cp;
            table_ = known->table;
        }
        if (table_) {
            table_->write(pending_, out_, last_line_feed_);
            escaped_lt_ = true; // it may have been among them, uncounted
            lt_counted_ = false;
        } else {
            scratch_.clear();
            if (!platform::codepage_to_utf8(cp, pending_, scratch_)) {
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
        }
        pending_.clear();
    }

    // `open` is the tag up to the "#" of its colour, e.g. <font color="#.
    template <size_t N>
    [[gnu::noinline]] void emit_colour_tag(const char (&open)[N], int position) {
        if (position < 1 || static_cast<size_t>(position) > colours_.size()) return;
        const Rgb &c = colours_[static_cast<size_t>(position) - 1];
        out_.append_literal(open);
        if ((static_cast<unsigned>(c.red) | static_cast<unsigned>(c.green) |
             static_cast<unsigned>(c.blue)) < 256) { // two digits each
            static constexpr char digits[] = "0123456789abcdef";
            char *o = out_.room(8);
            o[0] = digits[c.red >> 4];
            o[1] = digits[c.red & 15];
            o[2] = digits[c.green >> 4];
            o[3] = digits[c.green & 15];
            o[4] = digits[c.blue >> 4];
            o[5] = digits[c.blue & 15];
            o[6] = '"';
            o[7] = '>';
            out_.set_cursor(o + 8);
            return;
        }
        append_hex2(out_, static_cast<unsigned>(c.red));
        append_hex2(out_, static_cast<unsigned>(c.green));
        append_hex2(out_, static_cast<unsigned>(c.blue));
        out_.append_literal("\">");
    }

    // ---- control words ----------------------------------------------------

    // The control word or symbol after a backslash, from `start`: acts on it
    // and returns where the scan goes on, or null when the input ends
    // inside the word.
    const unsigned char *control(const unsigned char *start, const unsigned char *end) {
        if (start == end) return nullptr;
        if (*start == '\'') {
            // A hex escape: the apostrophe and at most two more characters
            // of a word; the byte that ends it is looked at again.
            const unsigned char *q = start + 1;
            unsigned value = 0;
            if (end - q > 2) { // the common case, with no end in sight
                if (kWordChars[q[0]]) {
                    value = kHexValues[q[0]];
                    if (kWordChars[q[1]]) {
                        value = value * 16 + kHexValues[q[1]];
                        q += 2;
                    } else {
                        q += 1;
                    }
                }
            } else {
                for (int k = 0; k < 2 && q < end && kWordChars[*q]; ++k, ++q)
                    value = value * 16 + kHexValues[*q];
                if (q == end) return nullptr;
            }
            add_text_byte(static_cast<char>(value));
            return q;
        }
        if (start > word_end_) return nullptr;
        // Stops at word_end_ at the latest, so a byte behind a word byte can
        // always be read; two at a time.
        const unsigned char *q = start;
        while (kWordChars[q[0]]) {
            if (!kWordChars[q[1]]) {
                ++q;
                break;
            }
            q += 2;
        }
        flush();
        if (q == start) { // a control symbol: the byte itself
            const char symbol = static_cast<char>(*q++);
            if (symbol == '\\' || symbol == '{' || symbol == '}') {
                out_.push_back(symbol);
                return q;
            }
            return q < end && *q == ' ' ? q + 1 : q; // a blank after it is dropped
        }
        const char *w = reinterpret_cast<const char *>(start);
        const size_t size = static_cast<size_t>(q - start);
        if (act(w, size)) return q + 1;
        return q < end && *q == ' ' ? q + 1 : q; // a blank after it only ends it
    }

    // Acts on the word w[0, size), which begins with a letter or digit;
    // true when the byte that ended it is to be dropped. Dispatched on the
    // first letter; within a letter the words are tried in the order the
    // rules give them.
    bool act(const char *w, size_t size) {
        switch (w[0] | 0x20) { // lower case for letters; digits stay as they are
        case 'b':
            if (size == 1)
                out_.append_literal("<b>");
            else if (size == 2 && w[1] == '0')
                out_.append_literal("</b>");
            break;
        case 'i':
            if (size == 1)
                out_.append_literal("<i>");
            else if (size == 2 && w[1] == '0')
                out_.append_literal("</i>");
            break;
        case 'u':
            if (size >= 2 && is_digit(w[1])) {
                unicode(static_cast<char16_t>(static_cast<unsigned>(word_number(w + 1, size - 1))));
                return true;
            }
            if (word_is(w, size, "ul"))
                out_.append_literal("<u>");
            else if (word_is(w, size, "ulnone"))
                out_.append_literal("</u>");
            break;
        case 'l':
            if (word_is(w, size, "line"))
                out_.append_literal("<br>");
            else if (wide_ && word_begins(w, size, "lang"))
                set_language(static_cast<unsigned>(word_number(w + 4, size - 4)));
            break;
        case 'c':
            if (size >= 2 && (w[1] | 0x20) == 'f')
                emit_colour_tag("<font color=\"#", word_number(w + 2, size - 2));
            break;
        case 'h':
            if (word_begins(w, size, "highlight"))
                emit_colour_tag("<font back=\"#", word_number(w + 9, size - 9));
            break;
        case 'f':
            if (size >= 2 && (w[1] | 0x20) == 's')
                font_size(word_number(w + 2, size - 2));
            else if (wide_ && size >= 2 && is_digit(w[1]))
                select_font(static_cast<size_t>(word_number(w + 1, size - 1)));
            break;
        default:
            break;
        }
        return false;
    }

    [[gnu::noinline]] void font_size(int half_points) {
        out_.append_literal("<font size=\"");
        append_decimal(out_, half_points / 2);
        out_.append_literal("\">");
    }

    // Font N is at index N; past the list the system's code page (0).
    [[gnu::noinline]] void select_font(size_t font) {
        int cp = font < fonts_.size() ? fonts_[font] : 0;
        if (cp != kUnknownCodepage) set_codepage(cp);
    }

    // A Unicode escape's code unit, as UTF-8.
    [[gnu::noinline]] void unicode(char16_t unit) {
        char utf8[3];
        const size_t n = platform::utf16_unit_to_utf8(unit, utf8);
        if (n == 1)
            emit_escaped_byte(utf8[0]);
        else
            out_.append(utf8, n); // no byte of it is one to escape
    }

    // ---- code page in force (wide-character mode only) ----------------------

    // A \lang word only names the locale: its code page is looked up when
    // text is next converted, and once per run of words naming one locale.
    void set_language(unsigned lcid) {
        codepage_lcid_ = lcid;
        codepage_known_ = false;
    }

    void set_codepage(int cp) {
        codepage_ = cp;
        codepage_known_ = true;
    }

    int codepage() {
        if (!codepage_known_) {
            if (!resolved_any_ || codepage_lcid_ != resolved_lcid_) {
                resolved_any_ = true;
                resolved_lcid_ = codepage_lcid_;
                resolved_codepage_ = platform::locale_ansi_codepage(codepage_lcid_);
            }
            set_codepage(resolved_codepage_);
        }
        return codepage_;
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
            else if (wide_ && starts_with_ignoring_case(g, "\\fonttbl"))
                font_table(g); // code pages only matter to converted text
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
                set_codepage(cp);
            }
        }
    }

    std::string_view in_;
    bool wide_;
    int codepage_;
    bool codepage_known_ = true;
    unsigned codepage_lcid_ = 0; // the locale of the last \lang, when not known
    bool resolved_any_ = false;
    unsigned resolved_lcid_ = 0;
    int resolved_codepage_ = 0; // that of resolved_lcid_
    OutputBuffer out_;
    bool escaped_lt_ = false;   // "&lt;" written: an emoticon code may be there
    bool lt_counted_ = true;    // lt_at_ holds every "&lt;" written
    std::vector<size_t> lt_at_; // at most one per 8 input bytes, else not counted
    // Outside wide-character mode every "&lt;" and "&gt;" is written by
    // emit_escaped_byte, so codes are replaced as their end is written, until
    // a line feed is (erasing the last one may join a code). The finished
    // text is searched from replaced_up_to_, the end of the last replacement.
    bool replace_as_written_;
    size_t replaced_up_to_ = 0;
    struct KnownTable {
        int cp = -1;
        const EscapedCodepage *table = nullptr;
    };
    std::array<KnownTable, 4> known_tables_;
    size_t next_known_table_ = 0;
    int table_cp_ = -1; // the code page flush found `table_` for
    const EscapedCodepage *table_ = nullptr;
    std::string pending_; // wide-character mode only: text not yet converted
    std::string scratch_; // conversion results on their way to the output
    std::string group_;
    bool group_kept_ = true;
    bool group_decided_ = false;
    std::vector<int> fonts_;
    std::vector<Rgb> colours_;
    bool started_ = false;
    const unsigned char *word_end_ = nullptr; // see run()
    size_t depth_ = 0;
    size_t last_line_feed_ = std::string::npos;
};

} // namespace

std::string rtf_to_html(std::string_view rtf, bool wide) { return RtfScanner(rtf, wide).run(); }

} // namespace gw
