// Single-byte code pages as tables, built once per code page from the
// system's own converter: every byte's UTF-8 text and, back, the byte of
// every character the code page has. A table converts exactly as the
// system's converter does for these code pages, without a call per run.
#ifndef GW_PLATFORM_CODEPAGE_TABLE_H
#define GW_PLATFORM_CODEPAGE_TABLE_H

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SingleByteTable {
  public:
    // Fills the table from `byte_to_utf8(b, out)`, which appends the UTF-8
    // text of byte b (U+FFFD for a byte the code page does not define).
    // `drops_tag_characters`: the system's converter writes nothing for the
    // language-tag characters U+E0000 to U+E007F.
    template <typename ByteToUtf8>
    SingleByteTable(ByteToUtf8 byte_to_utf8, bool drops_tag_characters)
        : drops_tag_characters_(drops_tag_characters) {
        std::string one;
        for (unsigned b = 0; b < 256; ++b) {
            one.clear();
            byte_to_utf8(static_cast<unsigned char>(b), one);
            set(static_cast<unsigned char>(b), one);
        }
        build_reverse();
    }

    // The UTF-8 text of one byte.
    std::string_view utf8_of(unsigned char byte) const {
        return {forward_[byte].bytes, forward_[byte].size};
    }

    // Appends the UTF-8 text of `bytes`.
    void to_utf8(std::string_view bytes, std::string &out) const;

    // Appends `utf8` in the code page; a character the code page lacks, and
    // each byte of invalid UTF-8, becomes `missing`.
    void from_utf8(std::string_view utf8, std::string &out, char missing) const;
    // The same into `out`, which has room for utf8.size() bytes; returns
    // the end of what was written.
    char *from_utf8(std::string_view utf8, char *out, char missing) const;

    // Every byte below 0x80 stands for itself.
    bool keeps_ascii() const { return ascii_identity_; }

  private:
    void set(unsigned char byte, std::string_view utf8);
    void build_reverse();

    struct Utf8 {
        char bytes[4];
        unsigned char size;
    };
    Utf8 forward_[256];
    // Byte of each BMP character with `has_` set; a byte's own defined
    // character is the one kept when two bytes give the same character
    // (the first byte wins, as a converter's reverse table keeps it).
    std::unique_ptr<unsigned char[]> reverse_;
    std::unique_ptr<bool[]> has_;
    bool drops_tag_characters_;
    bool ascii_identity_ = false; // bytes below 0x80 stand for themselves
};

// The table of code page `cp` when it is single-byte and tabled, else null.
// `build` makes the table on first use (called at most once per code page,
// under a lock); it returns null for a code page that is not to be tabled.
// Tables live as long as the process.
const SingleByteTable *single_byte_table(int cp, std::unique_ptr<SingleByteTable> (*build)(int cp));

} // namespace platform

#endif
