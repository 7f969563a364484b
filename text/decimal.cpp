/*
 * One digit loop serves both widths: it gathers an unsigned magnitude capped one above the type's
 * maximum, and each caller then applies the sign and its own upper limit.
 */
#include "text/decimal.h"

#include <climits>

namespace gw {

namespace {

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The sign and the magnitude, the magnitude held at `limit` once above it.
bool read_magnitude(std::string_view text, uint64_t limit, uint64_t &magnitude) {
    size_t i = 0;
    while (i < text.size() && is_c_space(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // The test comes before the multiplication, so nothing wraps. With limit 2147483648 and
        // value 214748364, digit 8 gives exactly the limit and digit 9 is held at it.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    magnitude = value;
    return negative;
}

} // namespace

int decimal_int(std::string_view text) {
    constexpr uint64_t kMinMagnitude = uint64_t{INT_MAX} + 1;
    uint64_t m = 0;
    if (read_magnitude(text, kMinMagnitude, m)) return static_cast<int>(-static_cast<int64_t>(m));
    return m > uint64_t{INT_MAX} ? INT_MAX : static_cast<int>(m);
}

int64_t decimal_int64(std::string_view text) {
    constexpr uint64_t kMinMagnitude = uint64_t{INT64_MAX} + 1;
    uint64_t m = 0;
    // A magnitude of 2^63 does not fit int64_t, so it maps straight to INT64_MIN instead of being
    // negated.
    if (read_magnitude(text, kMinMagnitude, m))
        return m == kMinMagnitude ? INT64_MIN : -static_cast<int64_t>(m);
    return m > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(m);
}

} // namespace gw
