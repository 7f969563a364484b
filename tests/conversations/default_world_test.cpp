// The default world on its own clock: a conversation with alice, carol
// joining it, and bob's invitation joined at once.
#include <string>

#include "conversation_fixture.h"
#include "simulator/nmsim_control.h"

namespace convtest {
namespace {

TEST_F(Conversations, DefaultWorldPlaysOutOnItsOwnClock) {
    ASSERT_EQ(NMSimSetManualClock(0), 0);
    gw::ConnectionPtr demo =
        connect("demo", [](gw::AccountProfile &a) { a.always_accept_conf = 1; });

    // bob invites demo (with carol) two seconds after the login: joined at
    // once into a group window, where bob says welcome.
    auto group = wait("messageOpen", [](const Call &c) { return c.has("unique"); });
    ASSERT_TRUE(group);
    auto welcome = wait("messageReceive", [&](const Call &c) {
        return c.num("window") == group->answer && c.str("type") == "incoming_privateMessage";
    });
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->str("text"), "Welcome! Carol and I are planning <b>lunch</b>.");

    // A conversation with alice: she types, replies, and carol joins it.
    int window = open_window(*demo, "alice");
    uint64_t mark = host.mark();
    send_html(*demo, window, "<HTML><BODY>Hello Alice</BODY></HTML>");
    auto reply = wait(
        "messageReceive",
        [&](const Call &c) {
            return c.num("window") == window && c.str("type") == "incoming_privateMessage";
        },
        mark);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->str("text"), "Hi! You wrote to me.");
    auto morph = wait(
        "messageMorph", [&](const Call &c) { return c.num("from.window") == window; }, mark);
    ASSERT_TRUE(morph);
    auto hello = wait(
        "messageReceive",
        [&](const Call &c) {
            return c.num("window") == morph->answer && c.str("type") == "incoming_privateMessage";
        },
        morph->seq);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->str("window_name"), morph->str("to.unique"));
}

} // namespace
} // namespace convtest
