// Outgoing messages across lost connections: nothing lost, nothing sent
// twice, order kept, and a message that finally cannot go is reported in its
// own window.
#include <regex>
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "simulator/nmsim_control.h"

namespace convtest {
namespace {

// Reconnects at once after every drop, for as long as it takes.
void reconnect_always(gw::AccountProfile &a) {
    // The attempt limit is far above the hundred drops of the longest test and the wait is zero,
    // so the tests go on right after the next login and do not run out of attempts.
    a.reconnect = 1;
    a.reconnect_attempts = 1000000;
    a.reconnect_seconds = 0;
}

// The tests number their messages, send them with send_numbered() and read the numbers back from
// the host's calls with received(). Comparing that list with one_to() shows a lost message as a
// gap, a repeated one as a duplicate and a wrong order as a swap.
class Delivery : public Conversations {
  protected:
    // The numbers of the messages "m<n>." that `conn` received, in order.
    std::vector<int> received(int conn) const {
        std::vector<int> numbers;
        // The closing dot is part of the match, so "msg m12." gives 12 and a number cut off before
        // its dot gives nothing.
        static const std::regex number("m([0-9]+)\\.");
        for (const Call &c : host.calls("messageReceive")) {
            // Both accounts report to the same host, so the connection has to be checked too; the
            // type leaves out the lines posted for other reasons.
            if (c.num("conn") != conn || c.str("type") != "incoming_privateMessage") continue;
            std::string text = c.str("text");
            // The iterator points into the string, which is why the text is held in a local
            // variable. A text with several numbers gives them all, from left to right.
            for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
                numbers.push_back(std::stoi((*it)[1]));
        }
        return numbers;
    }
    // At least the count, not exactly: a duplicate then ends the wait too, and the exact
    // comparison that follows it in the tests shows it.
    bool wait_received(int conn, size_t count) const {
        return eventually([&] { return received(conn).size() >= count; });
    }
    static std::vector<int> one_to(int n) {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(i);
        return v;
    }
    void send_numbered(const gw::Connection &c, int window, int n) {
        send_html(c, window, "<HTML><BODY>msg m" + std::to_string(n) + ".</BODY></HTML>");
    }
};

// The drop has to fall inside the batch, with part of the 40 messages delivered and the rest still
// to go.
TEST_F(Delivery, DropInTheMiddleOfABatchLosesNothing) {
    gw::ConnectionPtr demo = connect("demo", reconnect_always);
    gw::ConnectionPtr demo2 = connect("demo2");
    int window = open_window(*demo, "demo2");
    ASSERT_GT(window, 0);
    // Slows each send, so that the batch is still under way when the drop comes.
    NMSimSetLatency("NMSendMessage", 5);
    for (int i = 1; i <= 40; ++i)
        send_numbered(*demo, window, i);
    // Ten messages through means that the connection is lost after real deliveries and not before
    // the first.
    ASSERT_TRUE(eventually([] { return NMSimMessageCount("demo2") >= 10; }));
    ASSERT_EQ(NMSimDropConnection("demo"), 0);
    ASSERT_TRUE(wait_received(demo2->id, 40))
        << ::testing::PrintToString(received(demo2->id)) << "\n"
        << ::testing::PrintToString(lines(demo->id, -1)) << "\n"
        << ::testing::PrintToString(lines(demo->id, window)) << demo->queue.size();
    // A message sent twice could still arrive after the fortieth; the exact comparison waits for
    // that.
    settle();
    EXPECT_EQ(received(demo2->id), one_to(40));
    NMSimSetLatency("NMSendMessage", 0);
}

TEST_F(Delivery, HundredDropsWithMessagesQueued) {
    gw::ConnectionPtr demo = connect("demo", reconnect_always);
    gw::ConnectionPtr demo2 = connect("demo2");
    int window = open_window(*demo, "demo2");
    ASSERT_GT(window, 0);
    int sent = 0;
    for (int drop = 0; drop < 100; ++drop) {
        // Queued just before the drop: some go out, the rest after the login.
        for (int k = 0; k < 3; ++k)
            send_numbered(*demo, window, ++sent);
        // Each round sends three messages and drops once, so the last number is 300. The numbers
        // run on across the rounds, which lets one list check the order over all the drops.
        if (NMSimIsLoggedIn("demo")) NMSimDropConnection("demo");
        ASSERT_TRUE(eventually([] { return NMSimIsLoggedIn("demo") == 1; })) << drop;
    }
    ASSERT_TRUE(wait_received(demo2->id, static_cast<size_t>(sent)));
    settle();
    EXPECT_EQ(received(demo2->id), one_to(sent));
}

// Messages queued while logged out reach a group conference after the next
// login; when the others have ended it meanwhile, each is reported.
TEST_F(Delivery, GroupWindowMessagesWaitForTheNextLogin) {
    // Both cases queue the same two messages; they differ in whether bob and carol leave before
    // demo logs in again.
    struct Case {
        const char *name;
        bool conference_ends;
    };
    for (const Case &t : {Case{"rejoined", false}, Case{"ended", true}}) {
        SCOPED_TRACE(t.name);
        gw::ConnectionPtr demo =
            connect("demo", [](gw::AccountProfile &a) { a.always_accept_conf = 1; });
        int conference = 0;
        // The conference number is kept because the peers need it to leave later.
        ASSERT_EQ(NMSimPeerInvite("bob", "demo", 0, "carol", &conference), 0);
        auto open = wait("messageOpen", [&](const Call &c) { return c.num("conn") == demo->id; });
        ASSERT_TRUE(open);
        // The host's answer to messageOpen is the number of the new window.
        int window = static_cast<int>(open->answer);
        settle();

        gw::request_logout(*demo, 1);
        // The messages must be queued with no session left; before that, they could still go out
        // over the old login.
        ASSERT_TRUE(eventually([&] { return demo->state.load() == -1 && !demo->user.load(); }));
        if (t.conference_ends) {
            NMSimPeerLeave("bob", conference);
            NMSimPeerLeave("carol", conference);
        }
        uint64_t mark = host.mark();
        send_numbered(*demo, window, 1);
        send_numbered(*demo, window, 2);
        // The logout leaves the connection idle, so the test lifts the hold, sets the attempts
        // back to zero and asks for the login itself.
        gw::change_flags(*demo, gw::FlagChange{.hold = 0, .attempts = 0, .login_requested = 1});
        if (t.conference_ends) {
            for (const char *words : {"msg m1.", "msg m2."})
                EXPECT_TRUE(wait_line(demo->id, window,
                                      line("infoMessageNotSent", {{"text", words}}), mark));
        } else {
            ASSERT_TRUE(eventually([] { return NMSimMessageCount("carol") >= 2; }))
                << ::testing::PrintToString(lines(demo->id, window)) << NMSimMessageCount("carol")
                << demo->queue.size();
            char from[64] = {}, text[256] = {};
            ASSERT_EQ(NMSimLastMessage("carol", from, sizeof from, text, sizeof text), 0);
            // The last message carol has is the second one, so the queue kept its order. With
            // exactly two at bob, neither was sent twice.
            EXPECT_NE(std::string(text).find("m2."), std::string::npos) << text;
            EXPECT_EQ(NMSimMessageCount("bob"), 2);
        }
        // The next case connects the same account again, so this connection has to be gone first.
        gw::request_removal(*demo);
        ASSERT_TRUE(eventually([] { return gw::connections_empty(); }));
        settle();
    }
}

TEST_F(Delivery, SendFailingTwiceOnALiveConnectionIsReported) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "bob");
    ASSERT_GT(window, 0);
    settle();
    uint64_t mark = host.mark();
    // Two failures use up the first try and the second try of the lunch message. The third call,
    // for m7, succeeds.
    NMSimFailNext("NMSendMessage", NMSIM_ERR_BAD_PARM, 2);
    send_html(*demo, window,
              "<HTML><BODY>Lunch at noon tomorrow, in the usual place by the river?</BODY></HTML>");
    send_numbered(*demo, window, 7);
    // A long text is shortened in the report: it is cut after the word "usual", at 36 characters,
    // and three dots follow.
    EXPECT_TRUE(wait_line(
        demo->id, window,
        line("infoMessageNotSent", {{"text", "Lunch at noon tomorrow, in the usual..."}}), mark))
        << ::testing::PrintToString(lines(demo->id, window));
    // The next message goes as usual.
    ASSERT_TRUE(eventually([] { return NMSimMessageCount("bob") >= 1; }));
    char from[64] = {}, text[256] = {};
    ASSERT_EQ(NMSimLastMessage("bob", from, sizeof from, text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("m7."), std::string::npos) << text;
}

// After a drop the window needs a new conference with its partner; when
// that fails half way (the partner could not be added), the message is
// reported, and the next one must not go into the partnerless conference.
TEST_F(Delivery, RenewalFailingHalfWayIsTriedAgain) {
    // The first function fails before there is a conference, the second when there is one but
    // without the partner.
    for (const char *function : {"NMCreateConference", "NMAddConferenceRecipient"}) {
        SCOPED_TRACE(function);
        gw::ConnectionPtr demo = connect("demo", reconnect_always);
        gw::ConnectionPtr demo2 = connect("demo2");
        int window = open_window(*demo, "demo2");
        ASSERT_GT(window, 0);
        send_numbered(*demo, window, 1);
        ASSERT_TRUE(wait_received(demo2->id, 1));
        ASSERT_EQ(NMSimDropConnection("demo"), 0);
        // The server's view and the connection's own state are both awaited, as the login may be
        // known to one before the other.
        ASSERT_TRUE(eventually([&] { return NMSimIsLoggedIn("demo") == 1 && demo->state == 1; }));
        settle();
        uint64_t mark = host.mark();
        // The one failure is set after the new login, so it meets the renewal that message 2 sets
        // off.
        NMSimFailNext(function, NMSIM_ERR_BAD_PARM, 1);
        send_numbered(*demo, window, 2);
        EXPECT_TRUE(
            wait_line(demo->id, window, line("infoMessageNotSent", {{"text", "msg m2."}}), mark));
        send_numbered(*demo, window, 3);
        ASSERT_TRUE(wait_received(demo2->id, 2)) << ::testing::PrintToString(received(demo2->id));
        // Message 2 was reported as not sent, so it must not turn up later: the list is 1, 3 and
        // not 1, 2, 3.
        EXPECT_EQ(received(demo2->id), (std::vector<int>{1, 3}));
        for (gw::ConnectionPtr c : {demo, demo2})
            gw::request_removal(*c);
        ASSERT_TRUE(eventually([] { return gw::connections_empty(); }));
        settle();
    }
}

} // namespace
} // namespace convtest
