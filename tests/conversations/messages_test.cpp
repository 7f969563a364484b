// Messages and typing notices between two accounts of the plug-in, and with
// the scripted peers of the default world.
#include <string>

#include "conversation_fixture.h"
#include "simulator/nmsim_control.h"

namespace convtest {
namespace {

// The text as the simulator holds it, before the receiving side turns it into HTML. Empty when the
// simulator has no message to give.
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

    // What the user typed, the rich text that goes to the server, and what
    // the other side is shown.
    const std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil"
                             "\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
                             "\\viewkind4\\uc1\\pard\\f0\\cf1";
    // Each case follows one message through both conversions: HTML to rich text at the sender,
    // rich text to HTML at the receiver. Three of them share the head above; the other two need a
    // red entry in the colour table or a Cyrillic character set and so spell theirs out.
    const struct {
        // Rich text counts font sizes in half points, so SIZE 4 becomes fs8 and comes back as 4.
        // Cyrillic letters travel as single bytes of their code page: the UTF-8 pair D0 9F goes
        // out as cf and returns as D0 9F. Backslashes and braces are escaped on the way out. A BR
        // becomes a line and comes back as br, while the par that ends each message leaves nothing
        // in the shown text.
        std::string html, rtf, shown;
    } cases[] = {
        {"<HTML><BODY><B>bold</B> and <I>italic</I> <U>under</U></BODY></HTML>",
         head + "\\b bold\\b0  and \\i italic\\i0  \\ul under\\ulnone \\par\r\n}",
         "<font color=\"#000000\"><b>bold</b> and <i>italic</i> <u>under</u>"},
        {"<HTML><BODY><FONT COLOR=\"#FF0000\" SIZE=\"4\">red and big</FONT> plain</BODY></HTML>",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
         "Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\cf1 "
         "\\fs8 red and big plain\\par\r\n}",
         "<font color=\"#ff0000\"><font size=\"4\">red and big plain"},
        {"<HTML><BODY><FONT LANG=\"RU\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
         "\xD0\xBC\xD0\xB8\xD1\x80</FONT> ok</BODY></HTML>",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset204 "
         "Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\cf1\\f0"
         "\\lang1049 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'ec\\'e8\\'f0 ok\\par\r\n}",
         "<font color=\"#000000\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
         "\xD0\xBC\xD0\xB8\xD1\x80 ok"},
        {"<HTML><BODY>smile :-) wink ;-) grin :-D</BODY></HTML>",
         head + " smile :-) wink ;-) grin :-D\\par\r\n}",
         "<font color=\"#000000\">smile :-) wink ;-) grin :-D"},
        {"<HTML><BODY>a\\b{c} &lt;i&gt; 1 &amp;lt; 2<BR>second line</BODY></HTML>",
         head + " a\\\\b\\{c\\} <i> 1 &lt; 2\\line second line\\par\r\n}",
         "<font color=\"#000000\">a\\b{c} &lt;i&gt; 1 &amp;lt; 2<br>second line"},
    };
    // Not known until the first message has opened the window at demo2; -1 stands for that.
    int demo2_window = -1;
    for (const auto &[html, rtf, expected] : cases) {
        SCOPED_TRACE(html);
        // Taken before the send, so that the wait cannot find the message of an earlier case.
        uint64_t mark = host.mark();
        send_html(*demo, demo_window, html);
        auto got = wait_message(demo2->id, mark);
        ASSERT_TRUE(got);
        // Read after the other side has reported the message, when the simulator must already have
        // it.
        EXPECT_EQ(last_message_to("demo2"), rtf);
        EXPECT_EQ(got->str("text"), expected);
        if (demo2_window == -1) demo2_window = static_cast<int>(got->num("window"));
        EXPECT_EQ(got->num("window"), demo2_window) << "every message in one window";
        // Messages in a group window carry its name; a private window does without.
        EXPECT_FALSE(got->has("window_name"));

        mark = host.mark();
        // The same HTML goes back through the window that the incoming message opened, so that
        // window has to be bound to the conference as well as the one opened by hand.
        send_html(*demo2, demo2_window, html);
        auto back = wait_message(demo->id, mark);
        ASSERT_TRUE(back);
        // Both accounts convert the same input to the same rich text, so the case's values serve
        // for both directions.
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
    // A notice can be shown only in a window, and demo2 gets its window from this first message.
    send_html(*demo, demo_window, "<HTML><BODY>hello</BODY></HTML>");
    auto first = wait_message(demo2->id);
    ASSERT_TRUE(first);
    int demo2_window = static_cast<int>(first->num("window"));

    // The second case is the first with the roles exchanged. The typist is shown by user id in
    // both.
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
        // Waits for the next change of the named state in the recipient's window, after the given
        // call. The connection is compared as well as the window.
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
        // Starting at the status call makes the order part of the test: first the text, then the
        // icon.
        auto icon = state("typing_icon", status->seq);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->str("value"), "on");

        // A new mark, or the wait would find the status call from the start of the typing.
        mark = host.mark();
        typing(c.from_window, false);
        status = state("status", mark);
        ASSERT_TRUE(status);
        // Clearing is a call without a value, not one with an empty text.
        EXPECT_FALSE(status->has("value")) << "the status text is cleared";
        icon = state("typing_icon", status->seq);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->str("value"), "off");
    }
}

TEST_F(Conversations, MessageToAnOfflineContactIsReportedUndeliverable) {
    gw::ConnectionPtr demo = connect("demo");
    // Opening the window succeeds although dave is offline; it is the message that fails, and the
    // report goes into this window.
    int window = open_window(*demo, "dave");
    send_html(*demo, window, "<HTML><BODY>are you there?</BODY></HTML>");
    auto open = host.last("messageOpen");
    ASSERT_TRUE(open);
    // The line names the contact as the window's title does.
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
    // The script starts with the message, so alice must have it before the clock is moved;
    // otherwise the time would pass before there is anything to answer.
    ASSERT_TRUE(eventually([] { return NMSimMessageCount("alice") == 1; }));
    // Far enough for the typing notice but not yet for the answer, so the two steps can be seen
    // one after the other.
    advance(300);
    auto typing_on = wait(
        "messageStateSet",
        [&](const Call &c) { return c.num("window") == window && c.str("state") == "typing_icon"; },
        mark);
    ASSERT_TRUE(typing_on);
    EXPECT_EQ(typing_on->str("value"), "on");
    // Brings the clock to 1000 after the message, when the reply is due.
    advance(700);
    // The mark from before the message still serves, as the reply is the first message to come in
    // after it.
    auto reply = wait_message(demo->id, mark);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->num("window"), window);
    EXPECT_EQ(reply->str("name"), open->str("title"));
    EXPECT_EQ(reply->str("text"), "Hi! You wrote to me.");
}

} // namespace
} // namespace convtest
