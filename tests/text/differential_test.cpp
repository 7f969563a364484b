// The converters against their reference forms (tests/text/reference), byte
// for byte in both wide-character modes: over the RTF corpus, and over
// inputs put together at random from the pieces that steer the scanners.
#include "reference/reference_converters.h"
#include "text/escape.h"
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"
#include "text_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using gw_test::printable;

// Rounds of generated inputs; fewer on Windows, where every language tag is
// looked up through the system's multi-language object.
#ifdef _WIN32
constexpr int kRounds = 300;
#else
// GeneratedInputs makes three inputs in each round and RandomBytes one, and every input goes
// through five comparisons, so the running time grows with this number.
constexpr int kRounds = 3000;
#endif

// Equality of each converter's result with its reference on one input.
void expect_same(const std::string &input) {
    // Both converters take the mode, so each is compared twice; strip_tags has none and is
    // compared once, after the loop.
    for (bool wide : {false, true}) {
        const char *mode = wide ? "wide" : "narrow";
        // Compared with == inside ASSERT_TRUE, so that a mismatch doesn't print both whole
        // results, only the first 400 bytes of the input. A failed ASSERT leaves just this helper:
        // callers that want to stop must ask HasFatalFailure.
        ASSERT_TRUE(gw::rtf_to_html(input, wide) == gw_reference::rtf_to_html(input, wide))
            << "rtf_to_html, " << mode << ": " << printable(input.substr(0, 400));
        ASSERT_TRUE(gw::html_to_rtf(input, wide) == gw_reference::html_to_rtf(input, wide))
            << "html_to_rtf, " << mode << ": " << printable(input.substr(0, 400));
    }
    ASSERT_TRUE(gw::strip_tags(input) == gw_reference::strip_tags(input))
        << "strip_tags: " << printable(input.substr(0, 400));
}

// Many pieces are cut short on purpose, so that neighbours join into new words: "\\'8" before "9"
// makes a full hex escape, "\\cf" before "0" a colour number, and "\\fonttb" or a lone "{" leaves
// something unfinished. The upper-case forms test how names are matched. Pieces are picked by
// index, so adding, removing or moving one changes the inputs that a seed produces.
const std::vector<std::string> kRtfPieces = {
    "{",
    "}",
    "{\\rtf1\\ansi ",
    "\\",
    "\\\\",
    "\\{",
    "\\}",
    "\\b ",
    "\\B0",
    "\\i",
    "\\i0 ",
    "\\ul",
    "\\ULNONE ",
    "\\line",
    "\\par\r\n",
    "\\pard",
    "\\plain ",
    "\\'e9",
    "\\'8",
    "\\'",
    "\\'82\\'a0",
    "\\'ff",
    "\\'5c",
    "\\'3c",
    "\\'26",
    "\\'3e",
    "\\'0a",
    "\\'00",
    "\\u60?",
    "\\u10?",
    "\\u233?",
    "\\u-5?",
    "\\U8364 x",
    "\\u55357?",
    "\\u99999999999",
    "\\cf1 ",
    "\\cf",
    "\\CF2",
    "\\highlight1 ",
    "\\highlight",
    "\\fs24 ",
    "\\fs",
    "\\FS-3",
    "\\f0 ",
    "\\f1",
    "\\f9 ",
    "\\F2 ",
    "\\fcharset",
    "\\lang1049 ",
    "\\lang1041",
    "\\lang1037 ",
    "\\lang1025 ",
    "\\LANG1032 ",
    "\\lang",
    "\\lang0 ",
    "\\langfe1033",
    "\\*\\generator x;",
    "{\\colortbl ;\\red255\\green0\\blue0;\\red1\\green2\\blue3;}",
    "{\\COLORTBL;\\red9\\Green8\\blue7;red}",
    "{\\colortb}",
    "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fcharset204 C;}}",
    "{\\fonttbl{\\f0\\fcharset128 M;}{\\f1\\cpg-1251 C;}{\\f2\\fcharset134 G;}}",
    "{\\FONTTBL{\\f0 x;}{\\f1\\fcharset161 g;}}",
    "{\\fonttbl{\\f0\\cpg-864 A;}{\\f1\\cpg-1258 V;}}",
    "{\\fonttb",
    "text ",
    "x",
    " ",
    "  ",
    "\r",
    "\n",
    "&",
    "<",
    ">",
    "&lt;",
    "<##icqimage0000>",
    "<##icqimage000a>",
    "<##icqimage0019>",
    "<##icqimage00",
    "&gt;",
    "\xE9",
    "\xFF",
    "\xC3\xA9",
    "0",
    "9",
    "a",
    "'",
};

// Whole tags stand beside fragments that combine: "<", "x" and ">" in a row make an unknown tag,
// and a FONT with an open quote runs into whatever follows. The UTF-8 characters may land behind a
// LANG whose code page has them or lacks them, and the lone \xFF and \xE9 are invalid as UTF-8.
const std::vector<std::string> kHtmlPieces = {
    "<HTML>",
    "<BODY>",
    "</BODY></HTML>",
    "<B>",
    "</B>",
    "<I>",
    "</i>",
    "<U>",
    "</U>",
    "<BR>",
    "</BR>",
    "<P>",
    "< P>",
    "<",
    ">",
    "<<",
    "<BLOCKQUOTE>",
    "<IMG SRC=x>",
    "<A HREF=\"u\">",
    "</A>",
    "<FONT COLOR=#ff0000>",
    "<FONT BACK=\"#00ff80\" SIZE=4>",
    "<FONT SIZE=-2>",
    "<FONT LANG=ru>",
    "<FONT LANG=JA FACE=\"MS Gothic\">",
    "<FONT LANG=zh-cn>",
    "<FONT LANG=he>",
    "<FONT LANG=el COLOR=#abc>",
    "<FONT LANG=xx-yy>",
    "<FONT LANG=uz-cy>",
    "<FONT FACE=Times>",
    "<FONT COLOR=\"#abcdef",
    "<FONT>",
    "<FONTX COLOR=#010203>",
    "<font  color = #111111 >",
    "</FONT>",
    "<HEAD>",
    "<TABLE>",
    "<HR>",
    "text ",
    "x",
    " ",
    "2",
    "-",
    "\xC3\xA9",
    "\xE2\x82\xAC",
    "\xE3\x82\xBD",
    "\xD0\x9F",
    "\xD7\x90",
    "\xF0\x9F\x98\x80",
    "\xFF",
    "\xE9",
    "\\\\",
    "\\{",
    "\\}",
    "&lt;",
    "&amp;",
    "&gt;",
    "\r\n",
};

// Draws with replacement, so a piece can repeat or follow itself. The generator comes by
// reference: each call moves it on, and the next call gives different text. The list must not be
// empty, because its size is the divisor.
std::string random_input(std::mt19937 &random, const std::vector<std::string> &pieces,
                         size_t count) {
    std::string s;
    for (size_t k = 0; k < count; ++k)
        s += pieces[random() % pieces.size()];
    return s;
}

TEST(Differential, GeneratedInputs) {
    std::mt19937 random(20240611);
    for (int round = 0; round < kRounds; ++round) {
        // Usually 1 to 40 pieces; every tenth round, starting with round 0, allows up to 400,
        // which gives deeper nesting and longer tables.
        const size_t count = 1 + random() % (round % 10 == 0 ? 400 : 40);
        expect_same(random_input(random, kRtfPieces, count));
        expect_same(random_input(random, kHtmlPieces, count));
        // The third input puts HTML pieces behind either kind, so RTF words and tags meet in one
        // text. The tail has count / 2 + 1 pieces, thus at least one even when count is 1.
        expect_same(random_input(random, random() % 2 ? kRtfPieces : kHtmlPieces, count) +
                    random_input(random, kHtmlPieces, count / 2 + 1));
        // Without this, the rounds after a mismatch would go on and bury the first report.
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, RandomBytes) {
    // Bytes drawn mostly from those the scanners stop at.
    const std::string alphabet = "\\{}<>&;'\r\n #=\"abBfFiu0129-\x80\xE9\xFF";
    std::mt19937 random(7);
    for (int round = 0; round < kRounds; ++round) {
        // Lengths run from 0 to 119, so the empty input can occur too.
        std::string s(random() % 120, ' ');
        for (char &c : s)
            c = random() % 8 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        // About one byte in eight is drawn from all 256 values, which is how a zero byte can get
        // in; the alphabet has none.
        expect_same(s);
        if (HasFatalFailure()) return;
    }
}

#ifdef GW_RTF_CORPUS_DIR
TEST(Differential, Corpus) {
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(GW_RTF_CORPUS_DIR)) {
        // The match is exact, so a file ending in ".RTF" is passed over, and subdirectories are
        // not entered.
        if (entry.path().extension() != ".rtf") continue;
        // Binary mode keeps the CR LF pairs and control bytes that Windows text mode would alter.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        expect_same(rtf);
        // The same documents as the host's outgoing text would be.
        expect_same(gw::rtf_escape(rtf));
        ++files;
    }
    // A directory without matching files would otherwise pass with nothing compared.
    EXPECT_GT(files, 0);
}
#endif

} // namespace
