// The converters' output: a string written through a raw cursor. Space is
// made before a piece is written, so a hot loop pays one comparison per
// piece instead of a string's bookkeeping per byte, and runs of text can be
// copied whole.
#ifndef GW_TEXT_OUTPUT_BUFFER_H
#define GW_TEXT_OUTPUT_BUFFER_H

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace gw::text_detail {

class OutputBuffer {
  public:
    // Room for pieces is made a chunk at a time (a string's new space is
    // zero-filled; small fills stay cheap), within `capacity` reserved at
    // once.
    static constexpr size_t kChunk = 1024;

    explicit OutputBuffer(size_t capacity) {
        buffer_.reserve(capacity);
        cursor_ = end_ = buffer_.data();
    }

    // The cursor, with room for at least `n` bytes behind it.
    [[gnu::always_inline]] char *room(size_t n) {
        if (static_cast<size_t>(end_ - cursor_) < n) grow(n);
        return cursor_;
    }
    // The bytes up to `cursor` (got from room) are written.
    void set_cursor(char *cursor) { cursor_ = cursor; }

    void append(const char *data, size_t n) {
        room(n);
        std::memcpy(cursor_, data, n);
        cursor_ += n;
    }
    void append(std::string_view s) { append(s.data(), s.size()); }
    // A literal: its size is known here, so the copy is a few moves.
    template <size_t N> [[gnu::always_inline]] void append_literal(const char (&s)[N]) {
        room(N - 1);
        std::memcpy(cursor_, s, N - 1);
        cursor_ += N - 1;
    }
    [[gnu::always_inline]] void push_back(char c) {
        room(1);
        *cursor_++ = c;
    }

    size_t size() const { return static_cast<size_t>(cursor_ - buffer_.data()); }

    // Drops what was written after the first `size` bytes.
    void truncate(size_t size) { cursor_ = buffer_.data() + size; }

    // The text written; the buffer is empty afterwards.
    std::string take() {
        buffer_.resize(size());
        cursor_ = end_ = nullptr;
        return std::move(buffer_);
    }

  private:
    [[gnu::noinline]] void grow(size_t n) {
        const size_t used = size();
        size_t next = buffer_.size() + kChunk;
        if (next < used + n) next = used + n;
        buffer_.resize(next); // beyond the capacity the string doubles it
        cursor_ = buffer_.data() + used;
        end_ = buffer_.data() + buffer_.size();
    }

    std::string buffer_;
    char *cursor_;
    char *end_;
};

// A class per byte value; 0 marks a byte that is copied as it is.
using ByteClasses = std::array<unsigned char, 256>;

// Copies the bytes from `p` on while their class is 0 and returns where it
// stopped (at `end` or at the first byte of another class). Eight bytes are
// tested at a time with table look-ups only, so the loop needs no
// instruction set beyond the plainest. Inlined: it runs once per run of
// text, and a call would cost as much as a short run.
[[gnu::always_inline]] inline const unsigned char *copy_plain(const unsigned char *p,
                                                              const unsigned char *end,
                                                              const ByteClasses &classes,
                                                              OutputBuffer &out) {
    char *o;
    for (;;) { // a chunk of the output at a time
        const unsigned char *stop =
            static_cast<size_t>(end - p) > OutputBuffer::kChunk ? p + OutputBuffer::kChunk : end;
        o = out.room(static_cast<size_t>(stop - p) + 8);
        while (stop - p >= 8) {
            std::memcpy(o, p, 8); // written ahead; only what passes the test counts
            if (classes[p[0]] | classes[p[1]] | classes[p[2]] | classes[p[3]] | classes[p[4]] |
                classes[p[5]] | classes[p[6]] | classes[p[7]]) {
                size_t k = 0;
                while (!classes[p[k]])
                    ++k;
                out.set_cursor(o + k);
                return p + k;
            }
            p += 8;
            o += 8;
        }
        if (stop == end) break;
        out.set_cursor(o);
    }
    while (p < end && !classes[*p])
        *o++ = static_cast<char>(*p++);
    out.set_cursor(o);
    return p;
}

// Classes of byte pairs: nonzero when either byte of the pair has a class.
// The same whichever byte of a 16-bit load comes first.
using PairClasses = std::array<unsigned char, 0x10000>;

constexpr PairClasses make_pair_classes(const ByteClasses &classes) {
    PairClasses t{};
    for (unsigned i = 0; i < 0x10000; ++i)
        t[i] = static_cast<unsigned char>(classes[i & 0xFF] | classes[i >> 8]);
    return t;
}

// copy_plain for the hottest text: eight bytes tested in four look-ups of
// `pairs`, made from `classes` by make_pair_classes.
[[gnu::always_inline]] inline const unsigned char *
copy_plain(const unsigned char *p, const unsigned char *end, const ByteClasses &classes,
           const PairClasses &pairs, OutputBuffer &out) {
    for (;;) { // a chunk of the output at a time
        const bool last = static_cast<size_t>(end - p) <= OutputBuffer::kChunk;
        const unsigned char *stop = last ? end : p + OutputBuffer::kChunk;
        char *o = out.room(static_cast<size_t>(stop - p) + 8);
        while (stop - p >= 8) {
            uint16_t w[4];
            std::memcpy(w, p, 8);
            std::memcpy(o, p, 8); // written ahead; only what passes the test counts
            if (pairs[w[0]] | pairs[w[1]] | pairs[w[2]] | pairs[w[3]]) {
                // The first pair holding a stop, then which of its two bytes.
                size_t k = pairs[w[0]] ? 0 : pairs[w[1]] ? 2 : pairs[w[2]] ? 4 : 6;
                k += classes[p[k]] ? 0 : 1;
                out.set_cursor(o + k);
                return p + k;
            }
            p += 8;
            o += 8;
        }
        if (last) {
            while (p < end && !classes[*p])
                *o++ = static_cast<char>(*p++);
            out.set_cursor(o);
            return p;
        }
        out.set_cursor(o);
    }
}

} // namespace gw::text_detail

#endif
