// Language look-ups and code-page conversions of the platform layer, as the
// converters use them (real Windows tables under Wine, our own natively).
#include "platform/codepage.h"
#include "platform/codepage_table.h"
#include "platform/locale_data.h"
#include "text/language_lookup.h"

#include "text_test_util.h"

#include <gtest/gtest.h>

namespace {

using gw_test::printable;

// The character set is reached in two steps, tag to locale number to character set, while the code
// page comes straight from the tag. Tags match in either letter case, and a tag that resolves to
// nothing must give 0 in all three columns, "EN US" with a blank included.
TEST(LanguageLookup, TagsToLocaleCharsetAndCodePage) {
    struct Case {
        const char *tag;
        unsigned lcid;
        int charset;
        int codepage;
    } cases[] = {
        {"EN-US", 0x0409, 0, 1252},
        {"en-us", 0x0409, 0, 1252},
        {"RU", 0x0419, 204, 1251},
        {"ru", 0x0419, 204, 1251},
        {"el", 0x0408, 161, 1253},
        {"DE", 0x0407, 0, 1252},
        {"JA", 0x0411, 128, 932},
        {"zh-cn", 0x0804, 134, 936},
        {"zh-tw", 0x0404, 136, 950},
        {"ko", 0x0412, 129, 949},
        {"he", 0x040D, 177, 1255},
        {"tr", 0x041F, 162, 1254},
        {"pl", 0x0415, 238, 1250},
        {"cs", 0x0405, 238, 1250},
        {"lt", 0x0427, 186, 1257},
        {"th", 0x041E, 222, 874},
        {"vi", 0x042A, 163, 1258},
        {"ar-sa", 0x0401, 178, 1256},
        {"uk", 0x0422, 204, 1251},
        // Fixed whatever the system says.
        {"UZ-CY", 0x0843, 204, 1251},
        {"uz-lt", 0x0443, 162, 1254},
        {"Uz-Cy", 0x0843, 204, 1251},
        // Unresolvable: locale 0, character set 0, the system's default code page.
        {"xx-yy", 0, 0, 0},
        {"", 0, 0, 0},
        {"EN US", 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gw::language_tag_to_lcid(c.tag), c.lcid) << c.tag;
        EXPECT_EQ(gw::lcid_to_charset(gw::language_tag_to_lcid(c.tag)), c.charset) << c.tag;
        EXPECT_EQ(gw::language_tag_to_codepage(c.tag), c.codepage) << c.tag;
    }
}

// The last row holds the numbers that must fall through to 0. 0x0C04 and 0x1004 share their low
// ten bits (0x004) with 0x0804, which gives 134, so the look-up has to compare the whole number
// and not just the language part.
TEST(LanguageLookup, LocaleCharsetTable) {
    struct Row {
        int charset;
        std::initializer_list<unsigned> lcids;
    } rows[] = {
        {128, {0x0411}},
        {129, {0x0412, 0x0812}},
        {134, {0x0804}},
        {136, {0x0404}},
        {161, {0x0408}},
        {162, {0x041F, 0x042C, 0x0443}},
        {163, {0x042A}},
        {177, {0x040D}},
        {178, {0x0001, 0x0401, 0x0420, 0x0429, 0x0801, 0x0820, 0x0C01, 0x1001, 0x1401, 0x1801,
               0x1C01, 0x2001, 0x2401, 0x2801, 0x2C01, 0x3001, 0x3401, 0x3801, 0x3C01, 0x4001}},
        {186, {0x0425, 0x0426, 0x0427, 0x0827}},
        {204,
         {0x0402, 0x0419, 0x0422, 0x0423, 0x042F, 0x0440, 0x0444, 0x0450, 0x082C, 0x0843, 0x0C1A}},
        {222, {0x041E}},
        {238, {0x0405, 0x040E, 0x0415, 0x0418, 0x041A, 0x041B, 0x041C, 0x0424, 0x081A}},
        {0, {0x0000, 0x0409, 0x0407, 0x0804 + 1, 0x0C04, 0x1004, 0xFFFF}},
    };
    // A failing locale is printed in hexadecimal so that it can be found in the rows above.
    for (const Row &r : rows)
        for (unsigned lcid : r.lcids)
            EXPECT_EQ(gw::lcid_to_charset(lcid), r.charset) << std::hex << lcid;
}

// 0 stands for "no ANSI code page": 0x0439 (Hindi) is a real locale without one, and 0x7FFFFFFF is
// no locale. 1033 is 0x0409 in decimal, the number the RTF header writes after \deflang.
TEST(LocaleData, DefaultAnsiCodePages) {
    const unsigned lcids[][2] = {{1033, 1252},  {0x0419, 1251}, {0x0408, 1253}, {0x0411, 932},
                                 {0x0804, 936}, {0x0404, 950},  {0x0412, 949},  {0x0415, 1250},
                                 {0x0439, 0},   {0x7FFFFFFF, 0}};
    for (const auto &row : lcids)
        EXPECT_EQ(platform::locale_ansi_codepage(row[0]), static_cast<int>(row[1])) << row[0];
}

// Several rows have a trail byte in the ASCII range, such as 83 5C in code page 932 and A7 41 in
// 950. It must be taken together with its lead byte and not come out as a backslash or an "A".
TEST(CodePages, ToUtf8) {
    struct Case {
        int cp;
        const char *bytes;
        const char *utf8;
    } cases[] = {
        {1252, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        {1251, "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {1253, "\xE1\xE2", "\xCE\xB1\xCE\xB2"},
        {437, "\xE9", "\xCE\x98"},
        {932, "\x82\xA0\x83\x5C", "\xE3\x81\x82\xE3\x82\xBD"},
        {936, "\xC4\xE3", "\xE4\xBD\xA0"},
        {950, "\xA7\x41", "\xE4\xBD\xA0"},
        {949, "\xC7\xD1", "\xED\x95\x9C"},
        {1250, "\xB9", "\xC4\x85"},
        {65001, "\xC3\xA9", "\xC3\xA9"},
        {1252, "plain ASCII", "plain ASCII"},
    };
    for (const Case &c : cases) {
        // The bracket put in beforehand shows that the conversion appends to the string and does
        // not replace it.
        std::string out = "[";
        ASSERT_TRUE(platform::codepage_to_utf8(c.cp, c.bytes, out)) << c.cp;
        EXPECT_EQ(printable(out), printable(std::string("[") + c.utf8)) << c.cp;
    }
    // An unknown code page is reported by false, and the caller's string must come back unchanged.
    // The fallback in RtfScanner::flush builds on the same string after such a failure.
    std::string untouched = "keep";
    EXPECT_FALSE(platform::codepage_to_utf8(4242, "\xE9", untouched));
    EXPECT_EQ(untouched, "keep");
}

// Malformed input still counts as converted. The replacement text itself is not fixed here, just
// that the result is valid UTF-8. The rows cover a lead byte at the end, a lead byte before a byte
// that cannot follow it, an encoded surrogate (ED A0 80) and F8, which starts no sequence.
TEST(CodePages, InvalidSequencesStillGiveValidUtf8) {
    const std::pair<int, const char *> cases[] = {
        {932, "\x82"},
        {932, "a\x82\x20"
              "b"},
        {936, "\xFF\xFF"},
        {65001, "\xC3\x28\xED\xA0\x80\xF8"},
        {949, "\xC7"},
        {1361, "\xD9\xFF\x84"},
    };
    for (const auto &[cp, bytes] : cases) {
        std::string out;
        ASSERT_TRUE(platform::codepage_to_utf8(cp, bytes, out)) << cp;
        EXPECT_TRUE(gw_test::valid_utf8(out)) << cp << " " << printable(bytes);
    }
}

// The literals "\xD0\x9F" and "a" are kept apart because a hex escape takes every hex digit that
// follows it, so "\x9Fa" would be read as one escape.
TEST(CodePages, FromUtf8) {
    struct Case {
        int cp;
        const char *utf8;
        const char *bytes;
    } cases[] = {
        {1252, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {1251, "\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8"},
        {1253, "\xCE\xB1", "\xE1"},
        {932, "\xE3\x82\xBD", "\x83\x5C"},
        // Not in the code page: its default character.
        {1252,
         "\xD0\x9F"
         "a",
         "?a"},
        {1251, "\xE4\xBD\xA0", "?"},
    };
    for (const Case &c : cases) {
        std::string out;
        ASSERT_TRUE(platform::utf8_to_codepage(c.cp, c.utf8, out)) << c.cp;
        EXPECT_EQ(printable(out), printable(c.bytes)) << c.cp;
    }
    // What stands in for the stray FF is left open, but FF itself must not get through: in code
    // page 1252 it would be a real letter. The neighbours have to survive.
    std::string out;
    ASSERT_TRUE(platform::utf8_to_codepage(1252,
                                           "a\xFF"
                                           "b",
                                           out));
    EXPECT_EQ(out.front(), 'a');
    EXPECT_EQ(out.back(), 'b');
    EXPECT_EQ(out.find('\xFF'), std::string::npos);
    // Plain ASCII does not rescue an unknown code page. The call still returns false, which
    // HtmlToRtf::write_pending needs to start its fallbacks.
    EXPECT_FALSE(platform::utf8_to_codepage(4242, "x", out));
}

// HtmlToRtf::write_pending relies on these answers to escape both bytes of a pair. If 0x83 were
// not a lead byte in 932, a trail byte 5C would reach the RTF as a bare backslash.
TEST(CodePages, LeadBytes) {
    EXPECT_TRUE(platform::is_lead_byte(932, 0x83));
    EXPECT_FALSE(platform::is_lead_byte(932, 0xA1)); // half-width katakana
    EXPECT_TRUE(platform::is_lead_byte(936, 0xC4));
    EXPECT_TRUE(platform::is_lead_byte(950, 0xA7));
    EXPECT_FALSE(platform::is_lead_byte(1252, 0x83));
    EXPECT_FALSE(platform::is_lead_byte(1251, 0xCF));
}

TEST(Utf16ToUtf8, SurrogatesPairedOrReplaced) {
    std::string out;
    // U+1F4A9 is stored as the two units D83D DCA9, which must join into one four-byte sequence
    // and not two three-byte ones.
    platform::append_utf16_as_utf8(out, u"\u00E9\U0001F4A9");
    EXPECT_EQ(printable(out), printable("\xC3\xA9\xF0\x9F\x92\xA9"));
    out.clear();
    const char16_t lone[] = {0xD83D, u'x', 0xDCA9, 0};
    platform::append_utf16_as_utf8(out, lone);
    EXPECT_EQ(printable(out), printable("\xEF\xBF\xBDx\xEF\xBF\xBD"));
    out.clear();
    // A unit handed over by itself has no partner to join, so 0xD800 becomes the replacement
    // character and the "A" of the next call is unaffected.
    platform::append_utf16_unit_as_utf8(out, 0xD800);
    platform::append_utf16_unit_as_utf8(out, 0x41);
    EXPECT_EQ(printable(out), printable("\xEF\xBF\xBD"
                                        "A"));
}

// A table decodes UTF-8 as strictly as the reader of whole sequences: what
// that refuses becomes the default character byte by byte.
TEST(SingleByteTable, FromUtf8TakesOnlyValidSequences) {
    // The callback appends the UTF-8 form of one byte, and from_utf8 has to work in the opposite
    // direction. Above ASCII just E9 and 80 have a character here; the other bytes share the
    // replacement character.
    const platform::SingleByteTable table(
        [](unsigned char b, std::string &out) {
            if (b < 0x80)
                out.push_back(static_cast<char>(b));
            else if (b == 0xE9)
                out += "\xC3\xA9";
            else if (b == 0x80)
                out += "\xE2\x82\xAC";
            else
                out += "\xEF\xBF\xBD";
        },
        true);
    struct Case {
        const char *utf8;
        const char *bytes;
    } cases[] = {
        {"a\xC3\xA9", "a\xE9"},    {"\xE2\x82\xAC", "\x80"},
        {"\xC3\xA8", "?"},         // a character the code page lacks
        {"\xEF\xBF\xBD", "?"},     // the replacement character is no byte's own
        {"\xED\xA0\x80", "???"},   // a surrogate
        {"\xE0\x80\x80", "???"},   // overlong
        {"\xC0\xAF", "??"},        // overlong
        {"\xC3x", "?x"},           // cut short
        {"\xE2\x82x", "??x"},      // cut short
        {"\xE2\x82", "??"},        // cut short by the end
        {"\xF0\x9F\x98\x80", "?"}, // beyond 16 bits
        {"\xF3\xA0\x80\x81", ""},  // a language tag, dropped
    };
    for (const Case &c : cases) {
        std::string out;
        table.from_utf8(c.utf8, out, '?');
        EXPECT_EQ(printable(out), printable(c.bytes)) << printable(c.utf8);
    }
}

} // namespace
