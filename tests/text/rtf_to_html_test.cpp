// Incoming rich text to the host's HTML, in both wide-character modes.
#include "text/rtf_to_html.h"

#include "text_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using gw_test::printable;
using gw_test::valid_utf8;

struct Case {
    std::string rtf;
    std::string wide;   // expected in wide-character mode
    std::string narrow; // expected outside it
};

void check(const Case &c) {
    std::string wide = gw::rtf_to_html(c.rtf, true);
    std::string narrow = gw::rtf_to_html(c.rtf, false);
    EXPECT_EQ(printable(wide), printable(c.wide)) << "wide, input: " << printable(c.rtf);
    EXPECT_EQ(printable(narrow), printable(c.narrow)) << "narrow, input: " << printable(c.rtf);
    EXPECT_TRUE(valid_utf8(wide)) << printable(c.rtf);
}

void check_all(std::initializer_list<Case> cases) {
    for (const Case &c : cases)
        check(c);
}

// Same result in both modes (ASCII in, ASCII out).
Case both(std::string rtf, std::string html) { return {rtf, html, html}; }

TEST(RtfToHtml, ScanRules) {
    check_all({
        both("{\\rtf1\\ansi hello}", "hello"),
        // The blank after a control word ends it and is dropped; a second one stays.
        both("{\\rtf1 \\b bold\\b0  plain}", "<b>bold</b> plain"),
        both("{\\rtf1 \\B x\\B0\\I y\\i0\\ul z\\ULNONE\\line w}", "<b>x</b><i>y</i><u>z</u><br>w"),
        both("\\fs24 x", "<font size=\"12\">x"),
        both("\\fs25 x\\fs y", "<font size=\"12\">x<font size=\"0\">y"),
        // A control word at the very end is never acted on.
        both("ab\\b", "ab"),
        both("\\par", ""),
        both("a\\par b\\pard\\plain c", "abc"),
        // Nested groups and destinations are dropped with their text.
        both("{\\rtf1 a {\\i b} c}", "a  c"),
        both("{\\rtf1{\\*\\generator Writer 1.0;}x{\\info{\\title T}}y}", "xy"),
        // Control symbols: a blank after \\, \{ and \} is text; after others it is dropped.
        both("{\\rtf1 a\\{ b\\} c\\\\ d}", "a{ b} c\\ d"),
        both("{\\rtf1 a\\~ b\\-c}", "abc"),
        // Braces, CR and LF of the body are dropped.
        both("a}b\r\nc", "abc"),
        both("}}}x{", "x"),
    });
}

TEST(RtfToHtml, ColourTable) {
    const std::string table = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red1\\green2\\blue3;}";
    check_all({
        // No closing font tag is ever written.
        both(table + "\\cf1 red}", "<font color=\"#ff0000\">red"),
        both(table + "\\cf2 a\\highlight1 b}", "<font color=\"#010203\">a<font back=\"#ff0000\">b"),
        // Position 0 and positions past the table give nothing.
        both(table + "\\cf0 a\\cf3 b\\highlight0 c\\cf99999999999 d}", "abcd"),
        both("\\cf1 x", "x"),
        // Only tokens that begin with "\red" (any case) and hold "red", "green" and
        // "blue" count; red is read before the cut at "green".
        both("{\\rtf1{\\colortbl;\\red9\\green8\\blue7; "
             "\\red1\\green1\\blue1;\\RED4\\green5\\blue6red;\\red1\\Green1\\blue1;}"
             "\\cf1 a\\cf2 b\\cf3 c",
             "<font color=\"#090807\">a<font color=\"#000506\">bc"),
    });
}

TEST(RtfToHtml, CodePagesAndEscapes) {
    check_all({
        {"{\\rtf1 \\'e9}", "\xC3\xA9", "\xE9"},
        // A hex escape keeps the byte after it, a blank included; a bad digit counts as 0.
        {"{\\rtf1 \\'41 b\\'4g\\'3?}", "A b@\x03?", "A b@\x03?"},
        // Character set 0 gives 437, and selecting font 0 then keeps it.
        {"{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\f0 \\'e9}", "\xCE\x98", "\xE9"},
        // Bytes of a double-byte character reach the converter together.
        {"{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0}", "\xE3\x81\x82",
         "\x82\xA0"},
        // \lang picks the locale's code page; \cpg- is a font's code page but only \f selects it.
        {"{\\rtf1\\lang1049 \\'cf\\lang1032 \\'e1}", "\xD0\x9F\xCE\xB1", "\xCF\xE1"},
        {"{\\rtf1{\\fonttbl{\\f0\\cpg-1251 A;}{\\f1\\fcharset161 B;}}\\'e1\\f0 \\'cf\\f1 \\'e1}",
         "\xCE\xB1\xD0\x9F\xCE\xB1", "\xE1\xCF\xE1"},
        // A font without \cpg- or \fcharset adds nothing: later fonts move up.
        {"{\\rtf1{\\fonttbl{\\f0 Plain;}{\\f1\\fcharset204 Cyr;}}\\lang1033\\f0 \\'cf}", "\xD0\x9F",
         "\xCF"},
        // A code page the system cannot convert: ASCII stays, the rest is U+FFFD.
        {"{\\rtf1{\\fonttbl{\\f0\\cpg-4242 X;}}\\f0 a\\'e9b}",
         "a\xEF\xBF\xBD"
         "b",
         "a\xE9"
         "b"},
        // \u: one UTF-16 unit to UTF-8, and the byte ending the word is dropped.
        {"\\u233?x", "\xC3\xA9x", "\xC3\xA9x"},
        {"\\u-4064?", "-4064?", "-4064?"},
        {"\\u55357?\\u56489?", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\\u1234567?", "\xED\x9A\x87", "\xED\x9A\x87"},
        {"\\u233\\'41", "\xC3\xA9'41", "\xC3\xA9'41"},
    });
}

TEST(RtfToHtml, MessageTextIsEscapedForHtml) {
    check_all({
        both("a & b", "a &amp; b"),
        both("{\\rtf1 <b>x</b> & <script>}", "&lt;b&gt;x&lt;/b&gt; &amp; &lt;script&gt;"),
        both("\\'3cb\\'3e\\u60?i\\u62?\\u38?", "&lt;b&gt;&lt;i&gt;&amp;"),
        both("&lt;", "&amp;lt;"),
        // Plain text without braces or backslashes only loses CR and LF.
        both("one\r\ntwo \"3\" 'x'", "onetwo \"3\" 'x'"),
        // NUL never reaches the result; the input ends at its first NUL.
        both(std::string("a\\'00b\\u0 c", 11), "abc"),
        both(std::string("ab\0cd", 5), "ab"),
        // Tags made from control words stay tags next to escaped text.
        both("\\b <\\b0 >", "<b>&lt;</b>&gt;"),
    });
}

TEST(RtfToHtml, Finishing) {
    check_all({
        // Only the last line feed is removed.
        both("a\\'0ab\\'0ac", "a\nbc"),
        both("<##icqimage000a>", ":-&lt;&lt;"),
        both("a<##icqimage0000>b<##icqimage0002><##icqimage0017><##icqimage0018><##icqimage0019>",
             "a:-)b:-|*SURPRISED**SURPRISED**IN LOVE*"),
        both("<##icqimage000f><##icqimage0010><##icqimage0005><##icqimage0007>",
             ":-D*ANNOYED*:-{}:'-("),
        // Not codes: upper-case hex, past the table, split by a tag.
        both("<##icqimage000A><##icqimage001a><##icq\\b image0000>",
             "&lt;##icqimage000A&gt;&lt;##icqimage001a&gt;&lt;##icq<b>image0000&gt;"),
        // A code's own text is never looked at again.
        both("<##icqimage000a>##icqimage000b>", ":-&lt;&lt;##icqimage000b&gt;"),
        // A code may be spelt with escapes and cut by a flush that writes nothing.
        both("\\'3c##icq\\par image0000\\'3e.", ":-)."),
        // Erasing the last line feed can join a code; codes before a line
        // feed and replacement text stay as they are.
        both("<##icq\\'0aimage0000>", ":-)"),
        both("<##icqimage0000>\\'0a<##icqimage000a>##icqimage000b>x\\'0ay",
             ":-)\n:-&lt;&lt;##icqimage000b&gt;xy"),
    });
}

TEST(RtfToHtml, ManyEmoticonsInOneMessage) {
    std::string rtf, expected;
    for (int i = 0; i < 5000; ++i) {
        rtf += i % 2 ? "<##icqimage0008>" : "<##icqimage000a> ";
        expected += i % 2 ? ";-)" : ":-&lt;&lt; ";
    }
    EXPECT_EQ(gw::rtf_to_html(rtf, true), expected);
}

TEST(RtfToHtml, CharsetTable) {
    const int table[][2] = {{128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
                            {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
                            {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {0, 437},
                            {1, 437},    {2, 437},    {255, 437},  {-1, 437}};
    for (const auto &row : table)
        EXPECT_EQ(gw::charset_to_codepage(row[0]), row[1]) << row[0];
}

TEST(RtfToHtml, HugeFontTable) {
    // Font 39999 of 40000 is the only Cyrillic one; character set 0 (437) is
    // the code page in force after the table.
    std::string rtf = "{\\rtf1{\\fonttbl";
    for (int f = 0; f < 40000; ++f)
        rtf +=
            "{\\f" + std::to_string(f) + "\\fnil\\fcharset" + (f == 39999 ? "204" : "0") + " F;}";
    rtf += "{\\f40000\\fnil\\fcharset0 Last;}}\\'e9\\f39999 \\'cf\\f0 \\'e9}";
    EXPECT_EQ(printable(gw::rtf_to_html(rtf, true)), printable("\xCE\x98\xD0\x9F\xD0\xB9"));
}

TEST(RtfToHtml, MalformedInputIsHandledByTheRules) {
    const std::string deep_open(1'000'000, '{');
    const std::string deep_close(1'000'000, '}');
    struct Bad {
        std::string rtf, expected;
    } cases[] = {
        {"{\\rtf1 unterminated {\\b group", "unterminated "},
        {"{\\rtf1 x\\", "x"},
        {"{\\rtf1 x\\'", "x"},
        {"{\\rtf1 x\\'4", "x"},
        {"\\fs99999999999999999999 a", "<font size=\"1073741823\">a"},
        {"\\f99999999999999999 \\'e9.", "\xC3\xA9."},
        {"\\u99999999999999999999?", "\xEF\xBF\xBF"},
        {"{" + deep_open + "x", ""},
        {"{" + deep_open + "x" + deep_close + "tail", "tail"},
        {"{\\rtf1 " + std::string(100000, '\\') + "z", std::string(50000, '\\') + "z"},
    };
    for (const Bad &c : cases) {
        std::string html = gw::rtf_to_html(c.rtf, true);
        EXPECT_EQ(printable(html), printable(c.expected)) << printable(c.rtf.substr(0, 60));
        EXPECT_TRUE(valid_utf8(html));
    }
}

TEST(RtfToHtml, InvalidBytesInWideModeGiveValidUtf8) {
    // Raw high bytes, truncated double-byte characters, and invalid bytes of a
    // multi-byte code page.
    const char *inputs[] = {
        "\xFF\xFE\x80\x81 raw",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'82\\b x\\'a0}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset134 G;}}\\f0 \\'ff\\'ff\\'81}",
        "{\\rtf1{\\fonttbl{\\f0\\cpg-65001 U;}}\\f0 \\'c3\\'28\\'ed\\'a0\\'80}",
        "{\\rtf1{\\fonttbl{\\f0\\cpg-1361 J;}}\\f0 \\'d9\\'ff}",
    };
    for (const char *rtf : inputs)
        EXPECT_TRUE(valid_utf8(gw::rtf_to_html(rtf, true))) << printable(rtf);
}

} // namespace

namespace {

TEST(RtfToHtml, MegabytesOfMixedInputStayInProportion) {
    const char *pieces[] = {"{",
                            "}",
                            "\\b ",
                            "\\b0",
                            "\\'e9",
                            "\\'82\\'a0",
                            "\\u233?",
                            "\\u55357?",
                            "\\cf1 ",
                            "\\highlight2",
                            "\\fs48 ",
                            "\\f1 ",
                            "\\lang1049 ",
                            "\\line",
                            "\\par\r\n",
                            "text ",
                            "<##icqimage0000>",
                            "<##icqimage000a>",
                            "& < >",
                            "\\\\",
                            "\\{",
                            "\\",
                            "\xFF\xC3",
                            "{\\colortbl ;\\red1\\green2\\blue3;}",
                            "{\\fonttbl{\\f0\\fcharset128 M;}{\\f1\\cpg-1251 C;}}"};
    std::mt19937 random(20240601);
    std::string rtf = "{\\rtf1 ";
    while (rtf.size() < 4'000'000)
        rtf += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    for (bool wide : {true, false}) {
        std::string html = gw::rtf_to_html(rtf, wide);
        EXPECT_EQ(html.find('\0'), std::string::npos);
        EXPECT_LE(html.size(), 6 * rtf.size());
        EXPECT_TRUE(!wide || valid_utf8(html));
    }
}

} // namespace
