// The replace-all primitive against a plain reference count, and the three
// escaping chains. Input: one byte for the needle length, one for the
// replacement length, then needle, replacement and text.
#include "text/escape.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

namespace {

// Scans left to right and jumps past each hit, so "aa" is counted once in "aaa". The needle must
// not be empty: an empty one would match without moving i, and the loop would never end.
size_t count_without_overlap(std::string_view text, std::string_view needle) {
    size_t count = 0;
    for (size_t i = 0; i + needle.size() <= text.size();) {
        if (text.compare(i, needle.size(), needle) == 0) {
            ++count;
            i += needle.size();
        } else {
            ++i;
        }
    }
    return count;
}

size_t count_of(std::string_view text, char c) {
    size_t n = 0;
    for (char x : text)
        n += x == c;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    std::string_view rest(reinterpret_cast<const char *>(data + 2), size - 2);
    // The needle is 0 to 15 bytes long and the replacement 0 to 31, so empty ones are tried too.
    // An input too short for both is dropped, which keeps the substr calls below in range.
    size_t needle_size = data[0] % 16, replacement_size = data[1] % 32;
    if (needle_size + replacement_size > rest.size()) return 0;
    std::string_view needle = rest.substr(0, needle_size);
    std::string_view replacement = rest.substr(needle_size, replacement_size);
    std::string_view text = rest.substr(needle_size + replacement_size);

    auto result = gw::replace_all(text, needle, replacement);
    // An empty needle counts as no hit, so replace_all must then return no value.
    size_t hits = needle.empty() ? 0 : count_without_overlap(text, needle);
    gw_fuzz::check(result.has_value() == (hits > 0), "found differs from the reference");
    // For text "aaa", needle "aa" and replacement "b", the expected size is 3 + 1 * 1 - 1 * 2 = 2.
    if (result)
        gw_fuzz::check(result->size() ==
                           text.size() + hits * replacement.size() - hits * needle.size(),
                       "result length differs from the reference");
    std::string owned = gw::replace_all_owned(std::string(text), needle, replacement);
    // The owned form has no "not found" result: without a hit it must give the text back
    // unchanged.
    gw_fuzz::check(result ? owned == *result : owned == text, "owned form differs");

    gw_fuzz::check(gw::html_unescape(gw::html_escape(text)) == text,
                   "unescape does not undo escape");
    std::string rtf = gw::rtf_escape(text);
    gw_fuzz::check(rtf.size() == text.size() + count_of(text, '\\') + count_of(text, '{') +
                                     count_of(text, '}'),
                   "rtf_escape length");
    return 0;
}
