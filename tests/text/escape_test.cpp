// The replace-all primitive and the three escaping chains.
#include "text/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks exact results of the search-and-replace function, then of the escaping chains, where the
// order of replacements decides the outcome. replace_all returns an optional that is empty when
// nothing matched, while replace_all_owned takes the string over and always hands one back. The
// last test runs escape and unescape as a round trip.
TEST(ReplaceAll, ReplacesLeftToRightWithoutLookingBack) {
    struct Case {
        const char *text, *needle, *replacement, *expected;
    } cases[] = {
        {"aabb", "ab", "a", "aab"},             // the "ab" formed at the seam is left alone
        {"a&b&", "&", "&amp;", "a&amp;b&amp;"}, // the replacement is never searched again
        {"aaaa", "aa", "b", "bb"},              // matches do not overlap
        {"xabcx", "abc", "", "xx"},
        {"abc", "abc", "Z", "Z"},
    };
    for (const Case &c : cases) {
        auto result = gw::replace_all(c.text, c.needle, c.replacement);
        ASSERT_TRUE(result.has_value()) << c.text;
        EXPECT_EQ(*result, c.expected) << c.text;
    }
}

TEST(ReplaceAll, NoOccurrenceGivesNothingAndOwnedReturnsItsInput) {
    EXPECT_FALSE(gw::replace_all("abc", "x", "y").has_value());
    EXPECT_FALSE(gw::replace_all("", "x", "y").has_value());
    // An empty needle counts as no occurrence.
    EXPECT_FALSE(gw::replace_all("abc", "", "y").has_value());

    // Long enough to live on the heap: the very same buffer must come back.
    std::string text(100, 'a');
    // Taken before the move, so that the returned string can be compared by address and not only
    // by content.
    const char *buffer = text.data();
    std::string back = gw::replace_all_owned(std::move(text), "x", "y");
    EXPECT_EQ(back.data(), buffer);
    EXPECT_EQ(back, std::string(100, 'a'));

    EXPECT_EQ(gw::replace_all_owned("", "x", "y"), "");
    EXPECT_EQ(gw::replace_all_owned("a-b", "-", "+"), "a+b");
}

// Escaping must treat "&" first and unescaping must treat it last: "&amp;lt;" has to stop at
// "&lt;", not go on to "<". Likewise rtf_escape doubles backslashes before it adds its own in
// front of braces.
TEST(EscapeChains, FixedOrders) {
    struct Case {
        std::string (*chain)(std::string_view);
        const char *text, *expected;
    } cases[] = {
        {gw::html_escape, "a&&b<c>", "a&amp;&amp;b&lt;c>"},
        {gw::html_escape, "&lt;", "&amp;lt;"},
        {gw::html_escape, "\"q\" 'x'", "\"q\" 'x'"},
        {gw::html_unescape, "&amp;lt;", "&lt;"},
        {gw::html_unescape, "&lt;b&gt; &amp; &quot; &#60;", "<b> & &quot; &#60;"},
        {gw::html_unescape, "&amp;amp;", "&amp;"},
        {gw::rtf_escape, "{\\}", "\\{\\\\\\}"},
        {gw::rtf_escape, "plain", "plain"},
        {gw::rtf_escape, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.chain(c.text), c.expected) << c.text;
}

TEST(EscapeChains, UnescapeUndoesEscapeOfTypedText) {
    for (const char *typed :
         {"a < b && c > d", "&lt; is how you write <", "\xC3\xA9&\xE2\x82\xAC"}) {
        // html_escape leaves ">" alone, so it is replaced here, after the escape; done before, the
        // new "&gt;" would become "&amp;gt;".
        std::string host = gw::replace_all_owned(gw::html_escape(typed), ">", "&gt;");
        EXPECT_EQ(gw::html_unescape(host), typed);
    }
}

} // namespace
