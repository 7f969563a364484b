// Scripted peers on the simulator's clock: the default world's demo script,
// step by step, and the rule forms of a world of one's own.
#include "sim_support.h"

using namespace simtest;

namespace {

class Peers : public SimTest {
  protected:
    // Moves the manual clock, then waits until the resulting callbacks have run, so the inbox can
    // be checked right after. Returns how many scripted actions ran. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    static int advance(int ms) {
        int ran = NMSimAdvanceClock(ms);
        EXPECT_EQ(NMSimWaitIdle(10000), 0);
        return ran;
    }
    // Empties the inbox after reading it, so each call gives only the events since the previous
    // one. Clearing also releases the stored conferences, so an invitation that is still needed
    // must be taken out first.
    static std::vector<unsigned> types(Client &c) {
        std::vector<unsigned> out;
        for (const Seen &s : c.events().all())
            out.push_back(s.low());
        c.events().clear();
        return out;
    }
};

TEST_F(Peers, BobInvitesDemoWithCarolAfterLogin) {
    Client &demo = logged_in(0, "demo", "demo");
    idle();
    demo.events().clear();
    // The invitation is due exactly 2000 ms after login: 1999 ms run nothing, and one more runs a
    // single action.
    EXPECT_EQ(advance(1999), 0);
    EXPECT_TRUE(demo.events().all().empty());
    EXPECT_EQ(advance(1), 1);
    std::vector<Seen> inv = demo.events().of_type(NMEVT_CONF_INVITE);
    ASSERT_EQ(inv.size(), 1u);
    EXPECT_EQ(inv[0].contact_id, "bob");
    // The handle still belongs to the inbox, which releases it in TearDown; inv holds only a copy
    // of its value, so the test must not release it.
    ASSERT_EQ(NMJoinConference(inv[0].conference, 0), 0);
    // bob greets whoever joins, once per conference.
    advance(1000);
    std::vector<Seen> msgs = demo.events().of_type(NMEVT_MESSAGE);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].source, dn("bob"));
    EXPECT_EQ(msgs[0].text, "{\\rtf1\\ansi Welcome! Carol and I are planning \\b lunch\\b0 .}");
    // Nothing is left waiting, so the join set off no second greeting.
    EXPECT_EQ(NMSimPendingActions(), 0);
}

TEST_F(Peers, AliceRepliesAndCarolDropsIn) {
    Client &demo = logged_in(0, "demo", "demo");
    idle();
    demo.events().clear();
    NMCONFERENCE conf = nullptr;
    ASSERT_EQ(NMCreateConference(demo.user, &conf), 0);
    ASSERT_EQ(NMAddConferenceRecipient(conf, "alice", 0), 0);
    NMMESSAGE m = nullptr;
    ASSERT_EQ(NMCreateMessage(conf, &m), 0);
    NMSetMessageText(m, "{\\rtf1 hello alice}");
    ASSERT_EQ(NMSendMessage(m), 0);
    NMReleaseMessage(&m);
    // The clock has not moved since login, so login and message both count from 0. The steps end
    // at 300, 1000, 2000, 2500, 3500 and 8500 ms: alice's reply comes at 1000, bob's invitation at
    // 2000 and carol's arrival at 1000 + 1500 = 2500.
    struct Step {
        int ms;
        std::vector<unsigned> expected;
    } steps[] = {
        {300, {NMEVT_TYPING}},       {700, {NMEVT_STOPPED_TYPING, NMEVT_MESSAGE}}, // alice's reply
        {1000, {NMEVT_CONF_INVITE}}, // bob's invitation (2 s after login)
        {500, {NMEVT_CONF_JOINED}},  // carol joins 1.5 s after the reply
        {1000, {NMEVT_MESSAGE}},     // and says hello
        {5000, {NMEVT_CONF_LEFT}},   // and leaves
    };
    for (const Step &s : steps) {
        advance(s.ms);
        EXPECT_EQ(types(demo), s.expected) << "after " << s.ms << " ms";
    }
    EXPECT_EQ(NMSimPendingActions(), 0);
    char text[128];
    ASSERT_EQ(NMSimLastMessage("demo", nullptr, 0, text, sizeof text), 0);
    EXPECT_STREQ(text, "{\\rtf1\\ansi Hello both! Mind if I join?}");
    // A second message to alice: she replies again, carol stays out of this conference.
    ASSERT_EQ(NMCreateMessage(conf, &m), 0);
    NMSetMessageText(m, "{\\rtf1 again}");
    ASSERT_EQ(NMSendMessage(m), 0);
    NMReleaseMessage(&m);
    // Longer than the 8500 ms of the whole first round, so carol would show up in this list if she
    // came again.
    advance(10000);
    EXPECT_EQ(types(demo),
              (std::vector<unsigned>{NMEVT_TYPING, NMEVT_STOPPED_TYPING, NMEVT_MESSAGE}));
    NMReleaseConference(&conf);
}

TEST_F(Peers, RealTimeClockRunsTheScriptByItself) {
    // Time now passes by itself, so the test waits for the reply with wait_type and does not move
    // the clock.
    ASSERT_EQ(NMSimSetManualClock(0), 0);
    Client &demo = logged_in(0, "demo", "demo");
    NMCONFERENCE conf = nullptr;
    ASSERT_EQ(NMCreateConference(demo.user, &conf), 0);
    ASSERT_EQ(NMAddConferenceRecipient(conf, "alice", 0), 0);
    NMMESSAGE m = nullptr;
    ASSERT_EQ(NMCreateMessage(conf, &m), 0);
    NMSetMessageText(m, "{\\rtf1 hi}");
    ASSERT_EQ(NMSendMessage(m), 0);
    NMReleaseMessage(&m);
    ASSERT_TRUE(demo.events().wait_type(NMEVT_MESSAGE));
    EXPECT_EQ(demo.events().of_type(NMEVT_MESSAGE)[0].source, dn("alice"));
    NMReleaseConference(&conf);
}

// A small world in which each rule has its own delay, so a test can reach them one at a time. eve
// goes away 5000 ms after me logs in and offline 1000 ms later, because a "then" step counts from
// the step before it. max invites me at 100 ms, declines invitations after 10 ms and leaves 50 ms
// after me joins.
class OwnRules : public SimTest {
    // SetUp loads this text in place of the default world. In the raw string the two backslashes
    // reach the JSON parser, which makes one of them.
    const char *world() const override {
        return R"({"users": [
          {"id": "me", "password": "p", "contacts": ["eve", "max"]},
          {"id": "eve", "status": "available",
           "rules": [
             {"on": "login", "from": "me", "do": "status", "status": "away", "status_text": "Out",
              "auto_reply": "Back soon", "delay_ms": 5000,
              "then": [{"do": "offline", "delay_ms": 1000}]},
             {"on": "message", "limit": "once", "do": "send", "text": "{\\rtf1 only once}", "delay_ms": 0}
           ]},
          {"id": "max", "status": "busy",
           "rules": [
             {"on": "start", "do": "invite", "target": "me", "delay_ms": 100},
             {"on": "invited", "do": "decline", "delay_ms": 10},
             {"on": "joined", "from": "me", "do": "leave", "delay_ms": 50}
           ]}
        ]})";
    }
};

// The clock runs through one shared timeline: 100 ms for max's invitation, 5000 for eve's away
// status, 6000 for her going offline. Another advance added in between would shift the later
// checks.
TEST_F(OwnRules, StatusOfflineOnceInviteLeave) {
    Client &me = logged_in(0, "me", "p");
    idle();
    me.events().clear();
    // The start rule fired at world load; its step runs at 100 ms, me online by then.
    EXPECT_EQ(NMSimAdvanceClock(100), 1);
    idle();
    ASSERT_EQ(me.events().of_type(NMEVT_CONF_INVITE).size(), 1u);
    EXPECT_EQ(me.events().of_type(NMEVT_CONF_INVITE)[0].contact_id, "max");
    // One message to eve: one answer; the second message gets none.
    NMCONFERENCE conf = nullptr;
    ASSERT_EQ(NMCreateConference(me.user, &conf), 0);
    ASSERT_EQ(NMAddConferenceRecipient(conf, "eve", 0), 0);
    for (int i = 0; i < 2; ++i) {
        NMMESSAGE m = nullptr;
        ASSERT_EQ(NMCreateMessage(conf, &m), 0);
        NMSetMessageText(m, "{\\rtf1 ping}");
        ASSERT_EQ(NMSendMessage(m), 0);
        NMReleaseMessage(&m);
        // eve's answer has a delay of 0, so advancing by 0 runs it without using up time from the
        // 5000 ms rule.
        NMSimAdvanceClock(0);
        idle();
    }
    EXPECT_EQ(me.events().of_type(NMEVT_MESSAGE).size(), 1u);
    NMReleaseConference(&conf);
    me.events().clear();
    // 100 + 4900 = 5000 ms after login, the moment of eve's away rule.
    NMSimAdvanceClock(4900);
    idle();
    std::vector<Seen> st = me.events().of_type(NMEVT_STATUS_CHANGE);
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st[0].contact_id, "eve");
    EXPECT_EQ(st[0].status, 4);
    EXPECT_EQ(st[0].status_text, "Out");
    NMSimAdvanceClock(1000);
    idle();
    st = me.events().of_type(NMEVT_STATUS_CHANGE);
    // The inbox was not cleared in between, so the list holds the away change first and the
    // offline change second.
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[1].status, 0);
    // The test released its handle to this conference long before, yet the event still comes:
    // releasing a handle does not leave the conference.
    EXPECT_EQ(me.events().of_type(NMEVT_CONF_LEFT).size(), 1u)
        << "eve left our conference going offline";
    me.events().clear();
    // max leaves whatever me joins; max declines invitations.
    int id = 0;
    ASSERT_EQ(NMSimPeerInvite("max", "me", 0, nullptr, &id), 0);
    idle();
    // Takes the handle out of the inbox, so the test owns it and releases it at the end; the inbox
    // will not release it a second time.
    NMCONFERENCE inv = me.events().take_conference(NMEVT_CONF_INVITE);
    ASSERT_NE(inv, nullptr);
    ASSERT_EQ(NMJoinConference(inv, 0), 0);
    NMSimAdvanceClock(50);
    idle();
    EXPECT_EQ(me.events().of_type(NMEVT_CONF_LEFT).size(), 1u);
    // max has just left this conference, so he can be invited again, and now his decline rule
    // answers after 10 ms.
    ASSERT_EQ(NMAddConferenceRecipient(inv, "max", 0), 0);
    NMSimAdvanceClock(10);
    idle();
    EXPECT_EQ(me.events().of_type(NMEVT_CONF_REJECT).size(), 1u);
    NMReleaseConference(&inv);
}

} // namespace
