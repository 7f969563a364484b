// Decimal numbers read from untrusted text: white space, sign, junk after the
// digits, and values far beyond the type, which saturate.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string_view>

#include "text/decimal.h"

namespace {

// Runs one table of texts through both decimal_int and decimal_int64, so each row shows where the
// two widths part: "2147483648" stops at INT_MAX in the narrow one and is exact in the wide one.
// Text with no digit right after at most one sign gives 0, and a second test checks that reading
// stays inside the view.
TEST(Decimal, ReadsLikeTheCLibraryAndSaturates) {
    struct Case {
        std::string_view text;
        int as_int;
        int64_t as_int64;
    } cases[] = {
        {"7", 7, 7},
        {" \t\r\n-13", -13, -13},
        {"+5x", 5, 5},
        {"0012", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"--1", 0, 0},
        {"+-1", 0, 0},
        {"- 1", 0, 0},
        {"1 2", 1, 1},
        {"2147483647", INT_MAX, 2147483647},
        {"2147483648", INT_MAX, 2147483648},
        {"-2147483648", INT_MIN, -2147483648LL},
        {"-2147483649", INT_MIN, -2147483649LL},
        {"9223372036854775807", INT_MAX, INT64_MAX},
        {"9223372036854775808", INT_MAX, INT64_MAX},
        {"-9223372036854775808", INT_MIN, INT64_MIN},
        {"-9223372036854775809", INT_MIN, INT64_MIN},
        {"99999999999999999999999999999", INT_MAX, INT64_MAX},
        {"-99999999999999999999999999999", INT_MIN, INT64_MIN},
        {"18446744073709551626", INT_MAX, INT64_MAX}, // wraps a 64-bit multiply
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gw::decimal_int(c.text), c.as_int) << c.text;
        EXPECT_EQ(gw::decimal_int64(c.text), c.as_int64) << c.text;
    }
}

// A view carries no terminator: the first one ends before the "3", and reading on would give
// 12345. The zero-length view gives 0 although a digit lies at its address.
TEST(Decimal, StopsAtTheEndOfTheView) {
    const char text[] = "12345";
    EXPECT_EQ(gw::decimal_int(std::string_view(text, 2)), 12);
    EXPECT_EQ(gw::decimal_int64(std::string_view(text, 0)), 0);
}

} // namespace
