// Native code-page conversions through glibc iconv. Only the code pages of a
// fixed list are tried, so that a message naming thousands of unknown code
// pages costs no look-ups in the converter catalogue.
#include "platform/codepage.h"

#include "platform/codepage_table.h"

#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Windows code page -> iconv name. Everything else cannot be converted.
const char *iconv_name(int cp, char (&scratch)[24]) {
    switch (cp) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
        std::snprintf(scratch, sizeof scratch, "CP%d", cp);
        return scratch;
    case 874:
        return "WINDOWS-874";
    case 932:
        return "WINDOWS-31J";
    case 10000:
        return "MACINTOSH";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 51932:
        return "EUC-JP";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        if ((cp >= 28591 && cp <= 28599) || cp == 28603 || cp == 28605) {
            std::snprintf(scratch, sizeof scratch, "ISO-8859-%d", cp - 28590);
            return scratch;
        }
        return nullptr;
    }
}

int effective(int cp) { return cp == 0 ? system_ansi_codepage() : cp; }

// One thread's open converters; iconv descriptors must not be shared between
// threads, so each thread keeps its own (a handful at most: one per code page
// and direction actually met).
class ConverterCache {
  public:
    ~ConverterCache() {
        for (Entry &e : entries_)
            if (e.cd != invalid()) iconv_close(e.cd);
    }

    // The converter, or invalid() when the code page cannot be converted.
    iconv_t get(int cp, bool to_utf8) {
        for (Entry &e : entries_)
            if (e.cp == cp && e.to_utf8 == to_utf8) return e.cd;
        char scratch[24];
        const char *name = iconv_name(cp, scratch);
        iconv_t cd = invalid();
        if (name) cd = to_utf8 ? iconv_open("UTF-8", name) : iconv_open(name, "UTF-8");
        // Failures are remembered too; the list is bounded by the name table.
        entries_.push_back({cp, to_utf8, cd});
        return cd;
    }

    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

  private:
    struct Entry {
        int cp;
        bool to_utf8;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

thread_local ConverterCache t_cache;

bool all_ascii(std::string_view s) {
    unsigned char any = 0;
    for (unsigned char c : s)
        any |= c;
    return any < 0x80;
}

// Runs `cd` over `in`, appending to `out`. `on_bad` is called with the rest
// of the input when the converter rejects or cannot finish a sequence; it
// returns how many bytes to skip (at least 1) and sets its second argument
// to the replacement (a literal). The output only ever grows by doubling, so input full
// of rejected sequences stays linear.
template <typename OnBad>
void run(iconv_t cd, std::string_view in, std::string &out, OnBad on_bad) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *src = const_cast<char *>(in.data());
    size_t src_left = in.size();
    size_t used = out.size();
    out.resize(used + in.size() * 4 + 16);
    std::string_view replacement;
    bool flushing = false; // all input taken: let a stateful converter finish
    for (;;) {
        char *dst = out.data() + used;
        size_t dst_left = out.size() - used;
        size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &dst_left)
                            : iconv(cd, &src, &src_left, &dst, &dst_left);
        int err = errno;
        used = static_cast<size_t>(dst - out.data());
        if (r != static_cast<size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        if (err == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        if (flushing) break;
        // EILSEQ or EINVAL: replace what the converter cannot take.
        size_t skip = on_bad(std::string_view(src, src_left), replacement);
        if (skip > src_left) skip = src_left;
        src += skip;
        src_left -= skip;
        if (out.size() - used < replacement.size() + 16) out.resize(out.size() * 2 + 16);
        std::memcpy(out.data() + used, replacement.data(), replacement.size());
        used += replacement.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
}

size_t replace_byte_with_fffd(std::string_view, std::string_view &replacement) {
    replacement = "\xEF\xBF\xBD";
    return 1;
}

size_t replace_character_with_default(std::string_view rest, std::string_view &replacement) {
    replacement = "?";
    size_t n = utf8_sequence_length(rest);
    return n ? n : 1;
}

// Code pages of one byte per character that glibc converts byte by byte:
// 1255 and 1258 are left out, since glibc combines a letter and a following
// accent there into one character.
bool tabled(int cp) {
    switch (cp) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
    case 874:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1256:
    case 1257:
    case 10000:
    case 20127:
    case 20866:
    case 21866:
        return true;
    default:
        return (cp >= 28591 && cp <= 28599) || cp == 28603 || cp == 28605;
    }
}

std::unique_ptr<SingleByteTable> build_table(int cp) {
    if (!tabled(cp)) return nullptr;
    iconv_t cd = t_cache.get(cp, true);
    if (cd == ConverterCache::invalid()) return nullptr;
    return std::make_unique<SingleByteTable>(
        [cd](unsigned char b, std::string &out) {
            char byte = static_cast<char>(b);
            run(cd, std::string_view(&byte, 1), out, replace_byte_with_fffd);
        },
        true);
}

const SingleByteTable *table_of(int cp) { return single_byte_table(cp, build_table); }

} // namespace

int system_ansi_codepage() { return 1252; }

bool codepage_to_utf8(int cp, std::string_view bytes, std::string &out) {
    cp = effective(cp);
    iconv_t cd = t_cache.get(cp, true);
    if (cd == ConverterCache::invalid()) return false;
    // Every listed code page keeps ASCII as it is.
    if (all_ascii(bytes)) {
        out.append(bytes);
        return true;
    }
    if (const SingleByteTable *table = table_of(cp))
        table->to_utf8(bytes, out);
    else
        run(cd, bytes, out, replace_byte_with_fffd);
    return true;
}

bool utf8_to_codepage(int cp, std::string_view utf8, std::string &out) {
    cp = effective(cp);
    iconv_t cd = t_cache.get(cp, false);
    if (cd == ConverterCache::invalid()) return false;
    if (all_ascii(utf8)) {
        out.append(utf8);
        return true;
    }
    if (const SingleByteTable *table = table_of(cp))
        table->from_utf8(utf8, out, '?');
    else
        run(cd, utf8, out, replace_character_with_default);
    return true;
}

const SingleByteTable *byte_table(int cp) {
    // Text all in ASCII is passed on unconverted, so a table that does not
    // keep ASCII as it is converts some runs differently from the bytes.
    const SingleByteTable *table = table_of(effective(cp));
    return table && table->keeps_ascii() ? table : nullptr;
}

const SingleByteTable *utf8_to_codepage_table(int cp, char &missing) {
    missing = '?';
    return byte_table(cp);
}

bool is_lead_byte(int cp, unsigned char b) {
    switch (effective(cp)) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    case 1361:
        return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default:
        return false;
    }
}

} // namespace platform
