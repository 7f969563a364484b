// Inputs of a megabyte shaped against the converters' searches and the
// code-page layer's error path: each must come out right (and, being
// handled in one pass, at once; the benchmarks measure the speed).
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"

#include "platform/codepage.h"
#include "text_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gw_test::printable;

constexpr size_t kMiB = 1 << 20;

std::string repeat(std::string_view piece, size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

std::string cat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string s(a);
    s.append(b).append(c);
    return s;
}

const std::string kPlainHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\cf1";
const std::string kEnd = "\\par\r\n}";

TEST(HostileShapes, HtmlToRtf) {
    struct Case {
        const char *what;
        std::string html;
        bool wide;
        std::string body; // between the plain header and the end
    } cases[] = {
        // Every "<" sees the one ">" at the end: each unknown tag gives "<"
        // and the name's first byte (here the next "<").
        {"many < and one >", repeat("<", kMiB) + ">", false, repeat("<", kMiB) + ">"},
        {"many <a and one >", repeat("<a", kMiB / 2) + ">", true, repeat("<a", kMiB / 2) + ">"},
        {"unclosed FONT tags", repeat("<FONT", kMiB / 5) + ">", false, ""},
        {"< without any >", cat("x", repeat("<", kMiB)), false, cat(repeat("<<", kMiB), "x")},
        // Characters code page 1252 lacks, each its own failed conversion.
        {"unrepresentable text", repeat("\xE4\xB8\xAD", kMiB / 3), true, repeat("?", kMiB / 3)},
        {"invalid UTF-8", repeat("\xFF", kMiB), true, repeat("?", kMiB)},
    };
    for (const Case &c : cases) {
        std::string rtf = gw::html_to_rtf(c.html, c.wide);
        EXPECT_EQ(rtf.size(), kPlainHeader.size() + c.body.size() + kEnd.size()) << c.what;
        EXPECT_TRUE(rtf == kPlainHeader + c.body + kEnd)
            << c.what << ": " << printable(rtf.substr(0, 300));
    }
}

TEST(HostileShapes, StripTags) {
    EXPECT_TRUE(gw::strip_tags(repeat("<", kMiB) + ">") == repeat("<", kMiB) + ">");
    // Only the last "<b" is closed: that one is the tag "<b>".
    EXPECT_TRUE(gw::strip_tags(repeat("<b", kMiB / 2) + ">") == repeat("<b", kMiB / 2 - 1));
}

// What the platform makes of one byte 0xFF in code page 932 (it rejects it):
// each of a megabyte of them must come out the same way.
std::string rejected_japanese_byte() {
    std::string one;
    platform::codepage_to_utf8(932, "\xFF", one);
    return one;
}

TEST(HostileShapes, RtfToHtml) {
    const std::string rejected = rejected_japanese_byte();
    const std::string japanese = "{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 ";
    struct Case {
        const char *what;
        std::string rtf;
        bool wide;
        std::string html;
    } cases[] = {
        // Bytes that the double-byte code page rejects, one replacement each.
        {"rejected double-byte text", japanese + repeat("\\'ff", kMiB / 4) + "}", true,
         repeat(rejected, kMiB / 4)},
        {"raw rejected bytes", japanese + repeat("\xFF", kMiB), true, repeat(rejected, kMiB)},
        {"fonts without code pages", cat("{\\rtf1{\\fonttbl", repeat("{\\f0 x;}", kMiB / 8), "}y"),
         false, "y"},
        {"groups never closed", repeat("{", kMiB) + "x", true, ""},
        {"emoticon code starts", repeat("<##icqimage00", kMiB / 13), false,
         repeat("&lt;##icqimage00", kMiB / 13)},
    };
    for (const Case &c : cases) {
        std::string html = gw::rtf_to_html(c.rtf, c.wide);
        EXPECT_EQ(html.size(), c.html.size()) << c.what;
        EXPECT_TRUE(html == c.html) << c.what << ": " << printable(html.substr(0, 300));
    }
}

TEST(HostileShapes, CodePageLayer) {
    // A megabyte of bytes that the system's converters reject (code pages
    // that are not tabled).
    std::string out;
    ASSERT_TRUE(platform::codepage_to_utf8(932, repeat("\xFF", kMiB), out));
    EXPECT_TRUE(out == repeat(rejected_japanese_byte(), kMiB));
    out.clear();
    ASSERT_TRUE(platform::utf8_to_codepage(936, repeat("\xFF", kMiB), out));
    EXPECT_TRUE(out == repeat("?", kMiB));
}

} // namespace
