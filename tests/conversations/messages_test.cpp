// Messages and typing notices between two accounts of the plug-in, and with
// the scripted peers of the default world.
#include <string>

#include "conversation_fixture.h"
#include "requests/outgoing_text.h"
#include "simulator/nmsim_control.h"
#include "text/rtf_to_html.h"

namespace convtest {
namespace {

std::string last_message_to(const char *user) {
    char from[256] = {}, text[8192] = {};
    if (NMSimLastMessage(user, from, sizeof from, text, sizeof text) != 0) return {};
    return text;
}

TEST_F(Conversations, TwoAccountsExchangeFormattedMessagesBothWays) {
    // Half of the events come with a high word in their type.
    NMSimSetTypeBits(NMSIM_TYPE_BITS_SEEDED);
    gw::ConnectionPtr demo = connect("demo");
    gw::ConnectionPtr demo2 = connect("demo2");
    int demo_window = open_window(*demo, "demo2");
    ASSERT_GT(demo_window, 0);

    const std::string cases[] = {
        "<HTML><BODY><B>bold</B> and <I>italic</I> <U>under</U></BODY></HTML>",
        "<HTML><BODY><FONT COLOR=\"#FF0000\" SIZE=\"4\">red and big</FONT> plain</BODY></HTML>",
        "<HTML><BODY><FONT LANG=\"RU\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
        "\xD0\xBC\xD0\xB8\xD1\x80</FONT> ok</BODY></HTML>",
        "<HTML><BODY>smile :-) wink ;-) grin :-D</BODY></HTML>",
        "<HTML><BODY>a\\b{c} &lt;i&gt; 1 &amp;lt; 2<BR>second line</BODY></HTML>",
    };
    int demo2_window = -1;
    for (const std::string &html : cases) {
        SCOPED_TRACE(html);
        std::string rtf = gw::outgoing_message_text(html, true);
        std::string expected = gw::rtf_to_html(rtf, true);

        uint64_t mark = host.mark();
        send_html(*demo, demo_window, html);
        auto got = wait_message(demo2->id, mark);
        ASSERT_TRUE(got);
        EXPECT_EQ(last_message_to("demo2"), rtf);
        EXPECT_EQ(got->str("text"), expected);
        if (demo2_window == -1) demo2_window = static_cast<int>(got->num("window"));
        EXPECT_EQ(got->num("window"), demo2_window) << "every message in one window";
        EXPECT_FALSE(got->has("window_name"));

        mark = host.mark();
        send_html(*demo2, demo2_window, html);
        auto back = wait_message(demo->id, mark);
        ASSERT_TRUE(back);
        EXPECT_EQ(last_message_to("demo"), rtf);
        EXPECT_EQ(back->str("text"), expected);
        EXPECT_EQ(back->num("window"), demo_window);
        // demo2 is not on demo's list: shown by its user id.
        EXPECT_EQ(back->str("name"), "demo2");
    }
    // demo2's window opened because of the other side.
    auto opened = wait("messageOpen", [&](const Call &c) { return c.num("conn") == demo2->id; });
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->str("direction"), "incoming");
}

TEST_F(Conversations, TypingNoticesTravelBothWays) {
    gw::ConnectionPtr demo = connect("demo");
    gw::ConnectionPtr demo2 = connect("demo2");
    int demo_window = open_window(*demo, "demo2");
    send_html(*demo, demo_window, "<HTML><BODY>hello</BODY></HTML>");
    auto first = wait_message(demo2->id);
    ASSERT_TRUE(first);
    int demo2_window = static_cast<int>(first->num("window"));

    struct Case {
        const gw::Connection *from;
        int from_window;
        const gw::Connection *to;
        int to_window;
        std::string typist;
    } cases[] = {
        {demo.get(), demo_window, demo2.get(), demo2_window, "demo"},
        {demo2.get(), demo2_window, demo.get(), demo_window, "demo2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typist);
        auto state = [&](const std::string &name, uint64_t after) {
            return wait(
                "messageStateSet",
                [&](const Call &s) {
                    return s.num("conn") == c.to->id && s.num("window") == c.to_window &&
                           s.str("state") == name;
                },
                after);
        };
        uint64_t mark = host.mark();
        typing(c.from_window, true);
        auto status = state("status", mark);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->str("value"), gw::FormatText("miscIsTyping", {{"username", c.typist}}));
        auto icon = state("typing_icon", status->seq);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->str("value"), "on");

        mark = host.mark();
        typing(c.from_window, false);
        status = state("status", mark);
        ASSERT_TRUE(status);
        EXPECT_FALSE(status->has("value")) << "the status text is cleared";
        icon = state("typing_icon", status->seq);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->str("value"), "off");
    }
}

TEST_F(Conversations, MessageToAnOfflineContactIsReportedUndeliverable) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "dave");
    send_html(*demo, window, "<HTML><BODY>are you there?</BODY></HTML>");
    auto open = host.last("messageOpen");
    ASSERT_TRUE(open);
    EXPECT_TRUE(wait_line(demo->id, window,
                          line("infoIMUndeliverable", {{"username", open->str("title")}})));
}

TEST_F(Conversations, ScriptedPeerTypesAndReplies) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    auto open = host.last("messageOpen");
    ASSERT_TRUE(open);
    // alice is on demo's list: the window has her display name and knows it.
    EXPECT_EQ(open->num("options.on_list"), 1);
    EXPECT_EQ(open->str("direction"), "outgoing");

    uint64_t mark = host.mark();
    send_html(*demo, window, "<HTML><BODY>Hi Alice</BODY></HTML>");
    ASSERT_TRUE(eventually([] { return NMSimMessageCount("alice") == 1; }));
    advance(300);
    auto typing_on = wait(
        "messageStateSet",
        [&](const Call &c) { return c.num("window") == window && c.str("state") == "typing_icon"; },
        mark);
    ASSERT_TRUE(typing_on);
    EXPECT_EQ(typing_on->str("value"), "on");
    advance(700);
    auto reply = wait_message(demo->id, mark);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->num("window"), window);
    EXPECT_EQ(reply->str("name"), open->str("title"));
    EXPECT_EQ(reply->str("text"), gw::rtf_to_html("{\\rtf1\\ansi Hi! You wrote to me.}", true));
}

} // namespace
} // namespace convtest
