// Outgoing host HTML to one RTF document, and the tag stripping after it.
#include "text/html_to_rtf.h"

#include "text/escape.h"
#include "text/rtf_to_html.h"
#include "text_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using gw_test::printable;

const std::string kPlainHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\cf1";
const std::string kEnd = "\\par\r\n}";

struct Case {
    std::string html;
    std::string rtf;
};

void check_all(bool wide, std::initializer_list<Case> cases) {
    for (const Case &c : cases)
        EXPECT_EQ(printable(gw::html_to_rtf(c.html, wide)), printable(c.rtf))
            << (wide ? "wide" : "narrow") << ", input: " << printable(c.html);
}

TEST(HtmlToRtf, PlainTextAndSimpleTags) {
    for (bool wide : {true, false}) {
        check_all(
            wide,
            {
                {"hi", kPlainHeader + " hi" + kEnd},
                {"", kPlainHeader + kEnd},
                {"<B>a</B>b", kPlainHeader + "\\b a\\b0 b" + kEnd},
                {"<html><body><i>x</I><u>y</U><br>z</body></html>",
                 kPlainHeader + "\\i x\\i0 \\ul y\\ulnone \\line z" + kEnd},
                // Only the start of the name counts.
                {"<BLOCKQUOTE><IMG SRC=x></BR><UL>", kPlainHeader + "\\b \\i \\b0 \\ul " + kEnd},
                // Other tags pass as text for strip_tags: "<", the name's first byte,
                // and the rest of the tag as ordinary text.
                {"<P>x", kPlainHeader + "<P>x" + kEnd},
                {"< P>", kPlainHeader + "<PP>" + kEnd},
                {"<>", kPlainHeader + "<" + kEnd},
                // No ">" after a "<": "<<" goes out ahead of the pending text.
                {"a<b", kPlainHeader + "<<ab" + kEnd},
                {"a>b<", kPlainHeader + "<<a>b" + kEnd},
                // Escaped RTF specials and entities are plain text here.
                {"\\{x\\}\\\\ &lt;B&gt;", kPlainHeader + "\\{x\\}\\\\ &lt;B&gt;" + kEnd},
            });
    }
}

TEST(HtmlToRtf, ColourTable) {
    const std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{"
                               "\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                               "{\\colortbl ;\\red255\\green128\\blue0;}\r\n"
                               "\\viewkind4\\uc1\\pard\\f0";
    check_all(true, {
                        {"<FONT COLOR=#FF8000>x</FONT><FONT BACK=#ff8000>y</FONT>",
                         header + "\\cf1 x</FONT>\\highlight1 y</FONT>" + kEnd},
                    });
    EXPECT_EQ(printable(gw::strip_tags(header + "\\cf1 x</FONT>\\highlight1 y</FONT>" + kEnd)),
              printable(header + "\\cf1 x\\highlight1 y" + kEnd));

    const std::string three =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
        "Arial;}}\r\n"
        "{\\colortbl ;\\red1\\green2\\blue3;\\red0\\green0\\blue0;\\red240\\green0\\blue171;}\r\n"
        "\\viewkind4\\uc1\\pard\\f0";
    check_all(true, {
                        // Quoted and bare values; "#" is skipped unread and bad digits count as 0;
                        // a short value reads its missing digits as 0.
                        {"<font color=\"#010203\" back=#000000><FONT  COLOR = #010203 "
                         "color=#F0zzAB back=\"#010203\">x",
                         three + "\\cf1 \\highlight2 \\cf3 \\highlight1 x" + kEnd},
                        {"<FONT COLOR=#010203><FONT BACK=#000000><font color=xF0zzAB>x",
                         three + "\\cf1 \\highlight2 \\cf3 x" + kEnd},
                    });
}

TEST(HtmlToRtf, FontAttributes) {
    auto header_with = [](const std::string &fonts, const std::string &colours,
                          const std::string &tail) {
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl" + fonts +
               "\r\n{\\colortbl ;" + colours + "}\r\n\\viewkind4\\uc1\\pard" + tail;
    };
    const std::string black = "\\red0\\green0\\blue0;";
    check_all(
        true,
        {
            // The last FACE of the message names every font entry.
            {"<FONT FACE=A>x<FONT FACE=\"B C\">y",
             header_with("{\\f0\\fnil\\fcharset0 B C;}}", black, "\\f0\\cf1") + " xy" + kEnd},
            {"<FONT SIZE=3>x<FONT SIZE=-2 SIZE=abc>y",
             header_with("{\\f0\\fnil\\fcharset0 Arial;}}", black, "\\f0\\cf1") +
                 "\\fs6 x\\fs-4 \\fs0 y" + kEnd},
            // No space after the name: no attributes. A space before "=" spoils the name;
            // an unclosed quote drops the attribute and ends the tag's attributes.
            {"<FONT>a<FONTSIZE=3>b<FONT SIZE =3>c<FONT SIZE=\"3 COLOR=#ffffff>d<FONT COLOR>e<FONT "
             "SIZE=5 junk>f",
             header_with("{\\f0\\fnil\\fcharset0 Arial;}}", black, "\\f0\\cf1") + " abcde\\fs10 f" +
                 kEnd},
            // A LANG without FACE names Arial; two languages of one character set share an entry.
            {"<FONT LANG=ru>\xD0\x9F<FONT LANG=UK FACE=\"Times\">\xD1\x96<FONT LANG=EN-US>e",
             header_with("{\\f0\\fnil\\fcharset204 Times;}{\\f1\\fnil\\fcharset0 Times;}}", black,
                         "\\cf1") +
                 "\\f0\\lang1049 \\'cf\\f0\\lang1058 \\'b3\\f1\\lang1033 e" + kEnd},
            {"<FONT LANG=el>\xCE\xB1\xCE\xB2",
             header_with("{\\f0\\fnil\\fcharset161 Arial;}}", black, "\\cf1") +
                 "\\f0\\lang1032 \\'e1\\'e2" + kEnd},
            // Unresolvable: locale 0, character set 0, the system's code page.
            {"<FONT LANG=xx-yy>a", header_with("{\\f0\\fnil\\fcharset0 Arial;}}", black, "\\cf1") +
                                       "\\f0\\lang0 a" + kEnd},
            // Characters the code page lacks become its default character.
            {"<FONT LANG=RU>\xCE\xB1\xD0\x9F",
             header_with("{\\f0\\fnil\\fcharset204 Arial;}}", black, "\\cf1") +
                 "\\f0\\lang1049 ?\\'cf" + kEnd},
        });
}

TEST(HtmlToRtf, TextBytes) {
    check_all(
        true,
        {
            {"\xC3\xA9", kPlainHeader + "\\'e9" + kEnd},
            {"\xE2\x82\xAC 5", kPlainHeader + "\\'80 5" + kEnd},
            // Every byte of a double-byte character is written as a hex escape, so a
            // second byte such as 0x5C never stands in the document as a backslash.
            {"<FONT LANG=JA>\xE3\x82\xBD\\\\x",
             "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset128 "
             "Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\cf1"
             "\\f0\\lang1041 \\'83\\'5c\\\\x" +
                 kEnd},
        });
    // Outside wide-character mode the bytes are not converted.
    check_all(false, {
                         {"\xE9", kPlainHeader + "\\'e9" + kEnd},
                         {"\xC3\xA9", kPlainHeader + "\\'c3\\'a9" + kEnd},
                     });
}

TEST(HtmlToRtf, TextRightBehindTheHeaderIsNotTakenIntoItsLastWord) {
    const std::string both_tables =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
        "Arial;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard";
    check_all(
        true,
        {
            {"2 apples", kPlainHeader + " 2 apples" + kEnd},
            {"hello", kPlainHeader + " hello" + kEnd},
            {"'twas", kPlainHeader + " 'twas" + kEnd},
            {" lead", kPlainHeader + "  lead" + kEnd},
            {"<BODY>9", kPlainHeader + " 9" + kEnd},
            {"<FONT FACE=Arial>7", kPlainHeader + " 7" + kEnd},
            {"hello<FONT COLOR=#ff0000 LANG=EN-US>x",
             both_tables + " hello\\cf1 \\f0\\lang1033 x" + kEnd},
            {"-x<FONT COLOR=#ff0000 LANG=EN-US>", both_tables + " -x\\cf1 \\f0\\lang1033 " + kEnd},
            {".<FONT COLOR=#ff0000 LANG=EN-US>", both_tables + ".\\cf1 \\f0\\lang1033 " + kEnd},
        });
}

// What one plug-in writes, another reads: the reader takes every letter,
// digit and apostrophe after a control word, so the header must not run into
// the text.
TEST(HtmlToRtf, TheFirstWordSurvivesTheOtherEnd) {
    for (bool wide : {false, true})
        for (const char *text : {"Lunch at noon", "'twas so", "2 apples", "-x", " lead"})
            EXPECT_EQ(gw::rtf_to_html(gw::html_to_rtf(text, wide), wide),
                      std::string("<font color=\"#000000\">") + text)
                << (wide ? "wide: " : "narrow: ") << text;
}

TEST(StripTags, DropsTheHostsTagsAndBreaksLines) {
    struct Case {
        const char *text, *expected;
    } cases[] = {
        {"x<BR>y", "x\r\ny"},
        {"x</br>y<br/>z", "x\r\ny<br/>z"},
        {"<A HREF=\"u\">link</A>", "link"},
        {"<P>x</p><hr><HR></hr><head x><Html lang=1></html><table border=1></TABLE>", "x"},
        {"<img src=\"a.png\"></img><body bgcolor=x></body><font "
         "color=#fff></font><b><i><u></u></i></b>",
         ""},
        {"<BRx>", "<BRx>"},
        {"<span>s</span>", "<span>s</span>"},
        {"<a name=x>", "<a name=x>"},
        {"<b", "<b"},
        {"a<b>c<", "ac<"},
        {"<<B>>", "<>"},
        {"<<ab", "<<ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(printable(gw::strip_tags(c.text)), printable(c.expected)) << c.text;
}

TEST(OutgoingPath, UserTypedMarkupStaysText) {
    // As the message path runs it: escape for RTF, convert, strip, unescape.
    std::string host = "<HTML><BODY>&lt;b&gt;not bold&lt;/b&gt; {x} \\ &amp;amp;<BR></BODY></HTML>";
    std::string rtf =
        gw::html_unescape(gw::strip_tags(gw::html_to_rtf(gw::rtf_escape(host), true)));
    EXPECT_EQ(printable(rtf),
              printable(kPlainHeader + "<b>not bold</b> \\{x\\} \\\\ &amp;\\line " + kEnd));
}

} // namespace

namespace {

TEST(HtmlToRtf, MegabytesOfMixedInputStayInProportion) {
    const char *pieces[] = {"<FONT COLOR=#ff0000 LANG=ru>",
                            "<FONT BACK=\"#0000ff\" SIZE=4 FACE=\"Times\">",
                            "<FONT LANG=ja>",
                            "<FONT LANG=xx-yy COLOR=#",
                            "</FONT>",
                            "<B>",
                            "</B>",
                            "<BR>",
                            "<P>",
                            "< P>",
                            "<",
                            ">",
                            "text ",
                            "\xC3\xA9",
                            "\xE3\x82\xBD",
                            "\xD0\x9F",
                            "\xFF",
                            "\\\\",
                            "\\{",
                            "&lt;",
                            "&amp;",
                            "<A HREF=\"x\">",
                            "<FONT COLOR=\"#abc"};
    std::mt19937 random(20240601);
    std::string html;
    while (html.size() < 4'000'000)
        html += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    for (bool wide : {true, false}) {
        std::string rtf = gw::html_to_rtf(html, wide);
        EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
        EXPECT_EQ(rtf.substr(rtf.size() - 7), "\\par\r\n}");
        EXPECT_EQ(rtf.find('\0'), std::string::npos);
        EXPECT_LE(rtf.size(), 8 * html.size());
        std::string stripped = gw::strip_tags(rtf);
        EXPECT_LE(stripped.size(), rtf.size());
        EXPECT_EQ(stripped.find("</FONT>"), std::string::npos);
    }
}

} // namespace
