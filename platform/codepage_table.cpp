#include "platform/codepage_table.h"

#include "platform/codepage.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Copies the bytes below 0x80 from `p` on (at least the first) to `dst`,
// which moves past them; returns the first byte not copied.
const unsigned char *copy_ascii_run(const unsigned char *p, const unsigned char *end, char *&dst) {
    const unsigned char *q = p + 1;
    while (q < end && *q < 0x80)
        ++q;
    std::memcpy(dst, p, static_cast<size_t>(q - p));
    dst += q - p;
    return q;
}

} // namespace

void SingleByteTable::set(unsigned char byte, std::string_view utf8) {
    Utf8 &e = forward_[byte];
    if (utf8.empty() || utf8.size() > sizeof e.bytes) utf8 = "\xEF\xBF\xBD";
    std::memcpy(e.bytes, utf8.data(), utf8.size());
    e.size = static_cast<unsigned char>(utf8.size());
}

void SingleByteTable::build_reverse() {
    reverse_ = std::make_unique<unsigned char[]>(0x10000);
    has_ = std::make_unique<bool[]>(0x10000);
    for (unsigned b = 256; b-- > 0;) { // downwards, so that the first byte wins
        const Utf8 &e = forward_[b];
        std::string_view s(e.bytes, e.size);
        if (utf8_sequence_length(s) != s.size() || s == "\xEF\xBF\xBD") continue;
        char32_t c = static_cast<unsigned char>(s[0]);
        if (s.size() > 1) {
            c &= 0x7Fu >> s.size();
            for (size_t k = 1; k < s.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
        }
        if (c >= 0x10000) continue;
        reverse_[c] = static_cast<unsigned char>(b);
        has_[c] = true;
    }
    ascii_identity_ = true;
    for (unsigned b = 0; b < 0x80; ++b)
        if (forward_[b].size != 1 || forward_[b].bytes[0] != static_cast<char>(b))
            ascii_identity_ = false;
}

void SingleByteTable::to_utf8(std::string_view bytes, std::string &out) const {
    size_t used = out.size();
    out.resize(used + bytes.size() * sizeof(Utf8::bytes));
    char *dst = out.data() + used;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *end = p + bytes.size();
    while (p < end) {
        if (ascii_identity_ && *p < 0x80) { // runs of ASCII are copied whole
            p = copy_ascii_run(p, end, dst);
            continue;
        }
        const Utf8 &e = forward_[*p++];
        std::memcpy(dst, e.bytes, sizeof e.bytes); // the whole entry; `size` of it counts
        dst += e.size;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
}

void SingleByteTable::from_utf8(std::string_view utf8, std::string &out, char missing) const {
    size_t used = out.size();
    out.resize(used + utf8.size());
    char *end = from_utf8(utf8, out.data() + used, missing);
    out.resize(static_cast<size_t>(end - out.data()));
}

char *SingleByteTable::from_utf8(std::string_view utf8, char *dst, char missing) const {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const unsigned char *const end = p + utf8.size();
    auto continues = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char b0 = *p;
        if (b0 < 0x80 && ascii_identity_) { // runs of ASCII are copied whole
            p = copy_ascii_run(p, end, dst);
            continue;
        }
        if (b0 < 0x80) {
            *dst++ = static_cast<char>(has_[b0] ? reverse_[b0] : missing);
            ++p;
            continue;
        }
        // Two- and three-byte characters are decoded here; anything else,
        // and every sequence these checks refuse, by the general reader.
        char32_t c;
        size_t len;
        if (b0 >= 0xC2 && b0 <= 0xDF && end - p >= 2 && continues(p[1])) {
            c = (char32_t{b0} & 0x1F) << 6 | (p[1] & 0x3F);
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && end - p >= 3 && continues(p[1]) && continues(p[2]) &&
                   (c = (char32_t{b0} & 0x0F) << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3F),
                    c >= 0x800 && (c < 0xD800 || c > 0xDFFF))) {
            len = 3;
        } else {
            len = utf8_sequence_length(
                std::string_view(reinterpret_cast<const char *>(p), static_cast<size_t>(end - p)));
            c = 0x110000;
            if (len >= 2) {
                c = b0 & (0x7Fu >> len);
                for (size_t k = 1; k < len; ++k)
                    c = (c << 6) | (p[k] & 0x3F);
            }
        }
        p += len ? len : 1;
        // The language-tag characters carry no text: the system's converter
        // drops them rather than putting the default character in.
        if (drops_tag_characters_ && c >= 0xE0000 && c <= 0xE007F) continue;
        *dst++ = c < 0x10000 && has_[c] ? static_cast<char>(reverse_[c]) : missing;
    }
    return dst;
}

const SingleByteTable *single_byte_table(int cp,
                                         std::unique_ptr<SingleByteTable> (*build)(int cp)) {
    // The tables a thread used last, then the shared ones under their lock.
    thread_local int last_cp = -1;
    thread_local const SingleByteTable *last_table = nullptr;
    if (cp == last_cp) return last_table;
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<SingleByteTable>> tables; // guarded by mutex
    std::lock_guard<std::mutex> lock(mutex);
    auto it = tables.find(cp);
    if (it == tables.end()) it = tables.emplace(cp, build(cp)).first;
    last_cp = cp;
    last_table = it->second.get();
    return last_table;
}

} // namespace platform
