// Conferences and messages between two logged-in users and the server's
// peers: one-to-one messages, typing, invitations, joins, leaves, declines,
// undeliverable messages and automatic replies.
#include "sim_support.h"

using namespace simtest;

namespace {

// Drives conferences through the NM calls as a client would, while NMSim calls play the other
// people and look into the server's state. The helpers open a conference, send a text and list who
// is in it; the tests then wait for the events each client receives and compare their fields with
// what was done. Conference handles are references that the holder must give back, by releasing,
// leaving or rejecting, and several tests check that this happens exactly once. Exact event counts
// are taken after idle() or after a wait for the event concerned.
class Conferences : public SimTest {
  protected:
    // demo opens a conversation with `to` and sends `text`.
    NMCONFERENCE talk(Client &from, const char *to, const char *text) {
        NMCONFERENCE conf = nullptr;
        // EXPECT is used here because a gtest ASSERT returns without a value and so cannot stand
        // in a function that returns a handle. The caller owns the returned conference and has to
        // release it.
        EXPECT_EQ(NMCreateConference(from.user, &conf), 0);
        EXPECT_EQ(NMAddConferenceRecipient(conf, to, 0), 0);
        send(conf, text);
        return conf;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on to
    // its own checks. The message is released right after sending; the conference stays with the
    // caller.
    static void send(NMCONFERENCE conf, const char *text) {
        NMMESSAGE m = nullptr;
        ASSERT_EQ(NMCreateMessage(conf, &m), 0);
        ASSERT_EQ(NMSetMessageText(m, text), 0);
        ASSERT_EQ(NMSendMessage(m), 0);
        ASSERT_EQ(NMReleaseMessage(&m), 0);
    }
    // Joins the two lists with a bar, participants first and invited people after it:
    // "demo,demo2|alice" means alice has been asked but is not in yet. An empty list leaves its
    // side of the bar empty.
    static std::string members(int conf) {
        char p[256] = "", i[256] = "";
        NMSimConferenceMembers(conf, p, sizeof p, i, sizeof i);
        return std::string(p) + "|" + i;
    }
};

// Follows one message each way and checks that the RTF text arrives byte for byte, including the
// escaped accent and the bold group. A nonzero rc in a Seen means the event did not offer that
// part.
TEST_F(Conferences, MessagesBetweenTwoPluginUsersArriveAsSent) {
    Client &demo = logged_in(0, "demo", "demo");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    const char *rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9 {\\b bold}\\par}";
    NMCONFERENCE conf = talk(demo, "demo2", rtf);
    ASSERT_TRUE(demo2.events().wait_type(NMEVT_MESSAGE));
    Seen got = demo2.events().of_type(NMEVT_MESSAGE)[0];
    EXPECT_EQ(got.text, rtf);
    EXPECT_EQ(got.source, dn("demo"));
    EXPECT_EQ(got.message_rc, 0);
    EXPECT_NE(got.contact_rc, 0) << "108 offers message and source only";
    EXPECT_NE(got.conference_rc, 0);
    ASSERT_NE(got.conference, nullptr) << "the message's conference";
    // The two users' handles are compared through the interface and not as pointers, since only
    // the conference behind them has to be the same.
    EXPECT_EQ(NMAreConferencesEqual(got.conference, conf), 1);
    EXPECT_EQ(NMSimFindConference("demo", "demo2"), 1);
    EXPECT_EQ(NMSimMessageCount("demo2"), 1);

    // The answer in the same conference, with typing notices first.
    ASSERT_EQ(NMSendTyping(got.conference, 1), 0);
    ASSERT_EQ(NMSendTyping(got.conference, 0), 0);
    send(got.conference, "{\\rtf1 back}");
    ASSERT_TRUE(demo.events().wait_type(NMEVT_MESSAGE));
    idle();
    std::vector<Seen> typing = demo.events().of_type(NMEVT_TYPING);
    std::vector<Seen> stopped = demo.events().of_type(NMEVT_STOPPED_TYPING);
    ASSERT_EQ(typing.size(), 1u);
    ASSERT_EQ(stopped.size(), 1u);
    for (const Seen &s : {typing[0], stopped[0]}) {
        EXPECT_EQ(s.source, dn("demo2"));
        EXPECT_EQ(NMAreConferencesEqual(s.conference, conf), 1);
        EXPECT_NE(s.contact_rc, 0);
    }
    EXPECT_EQ(demo.events().of_type(NMEVT_MESSAGE)[0].text, "{\\rtf1 back}");
    char from[32], text[64];
    ASSERT_EQ(NMSimLastMessage("demo", from, sizeof from, text, sizeof text), 0);
    // The simulator names the sender by user id, while the event above gives the same person as a
    // full DN.
    EXPECT_STREQ(from, "demo2");
    EXPECT_STREQ(text, "{\\rtf1 back}");
    NMReleaseConference(&conf);
}

// A conversation of two survives one side leaving: demo keeps his handle, and his next send puts
// demo2 back among the participants without an invitation.
TEST_F(Conferences, PartnerWhoLeftIsBroughtBackByTheNextMessage) {
    Client &demo = logged_in(0, "demo", "demo");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    NMCONFERENCE conf = talk(demo, "demo2", "{\\rtf1 one}");
    ASSERT_TRUE(demo2.events().wait_type(NMEVT_MESSAGE));
    // demo2 closes its window: leaving gives the reference back and clears it.
    NMCONFERENCE theirs = demo2.events().take_conference(NMEVT_MESSAGE);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(NMLeaveConference(&theirs, ""), 0);
    EXPECT_EQ(theirs, nullptr);
    ASSERT_TRUE(demo.events().wait_type(NMEVT_CONF_LEFT));
    EXPECT_EQ(demo.events().of_type(NMEVT_CONF_LEFT)[0].source, dn("demo2"));
    EXPECT_EQ(members(1), "demo|");
    send(conf, "{\\rtf1 two}");
    // The first message still counts although its conference was taken out of the event, so the
    // wait asks for two.
    ASSERT_TRUE(demo2.events().wait_type(NMEVT_MESSAGE, 2));
    EXPECT_EQ(members(1), "demo,demo2|");
    // Once someone else has joined in his place, he stays out.
    ASSERT_EQ(NMSimPeerLeave("demo2", 1), 0);
    ASSERT_EQ(NMSimPeerJoin("alice", 1), 0);
    send(conf, "{\\rtf1 three}");
    idle();
    // With alice in the conference the third message does not bring demo2 back, and his message
    // count stays at two.
    EXPECT_EQ(members(1), "demo,alice|");
    EXPECT_EQ(demo2.events().of_type(NMEVT_MESSAGE).size(), 2u);
    NMReleaseConference(&conf);
}

// Both members must see the same sequence of group events, whichever of them sent the invitations.
TEST_F(Conferences, GroupInvitationJoinLeaveDecline) {
    Client &demo = logged_in(0, "demo", "demo");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    NMCONFERENCE conf = talk(demo, "demo2", "{\\rtf1 hi}");
    ASSERT_TRUE(demo2.events().wait_type(NMEVT_MESSAGE));
    int id = NMSimFindConference("demo", "demo2");
    // A third person is invited, not simply added.
    ASSERT_EQ(NMAddConferenceRecipient(conf, "Alice Archer", 0), 0)
        << "a display name of demo's list";
    EXPECT_EQ(members(id), "demo,demo2|alice");
    ASSERT_EQ(NMAddConferenceRecipient(conf, "cn=carol,ou=Users,o=Ostrevan", 0), 0);
    // An unknown name is refused and must add no event to the list checked below.
    EXPECT_EQ(NMAddConferenceRecipient(conf, "nobody", 0), NMSIM_ERR_NOT_FOUND);
    ASSERT_EQ(NMSimPeerJoin("alice", id), 0);
    ASSERT_EQ(NMSimPeerDecline("carol", id), 0);
    ASSERT_EQ(NMSimPeerLeave("alice", id), 0);
    idle();
    for (Client *c : {&demo, &demo2}) {
        std::vector<Seen> all = c->events().all();
        std::vector<unsigned> types;
        // Other events, such as presence, may arrive in between, so only codes 106 to 119 are
        // kept. Messages are 108 and lie inside that range, hence the separate test.
        for (const Seen &s : all)
            if (s.low() >= 106 && s.low() <= 119 && s.low() != NMEVT_MESSAGE)
                types.push_back(s.low());
        // In order: the invitations of alice and carol (118 twice), alice joining (106), carol
        // declining (119) and alice leaving (107).
        EXPECT_EQ(types, (std::vector<unsigned>{118, 118, 106, 119, 107})) << c->slot;
        for (const Seen &s : all) {
            if (s.low() < 106 || s.low() == NMEVT_MESSAGE || s.low() > 119) continue;
            EXPECT_EQ(s.contact_rc, 0);
            EXPECT_EQ(s.source_rc, 0);
            EXPECT_EQ(s.conference_rc, 0);
            EXPECT_NE(s.message_rc, 0);
            EXPECT_EQ(s.source, dn(s.contact_id.c_str()));
            EXPECT_EQ(NMAreConferencesEqual(s.conference, conf), 1);
        }
    }
    NMCONTACTARRAY parts = nullptr, invited = nullptr;
    int np = -1, ni = -1;
    ASSERT_EQ(NMGetConferenceContacts(conf, &parts, &np, &invited, &ni), 0);
    // Only demo and demo2 are left. Nobody is still invited, because alice's invitation ended when
    // she joined and carol's when she declined. Starting both counts at -1 shows that the zero was
    // written by the call.
    EXPECT_EQ(np, 2);
    EXPECT_EQ(ni, 0);
    NMCONTACT c = nullptr;
    ASSERT_EQ(NMGetContactFromContactArray(parts, 1, &c), 0);
    char buf[64];
    NMGetContactID(c, buf, sizeof buf);
    EXPECT_STREQ(buf, "demo2");
    NMReleaseContact(&c);
    // Indexes start at 0, so with two participants 1 is the last one and 2 is refused.
    EXPECT_EQ(NMGetContactFromContactArray(parts, 2, &c), NMSIM_ERR_NOT_FOUND);
    NMReleaseContactArray(&parts);
    NMReleaseContactArray(&invited);
    NMReleaseConference(&conf);
}

TEST_F(Conferences, InvitationIntoAPeersConference) {
    Client &demo = logged_in(0, "demo", "demo");
    int id = 0;
    // Conference 0 asks for a new one, whose id comes back in the last argument. carol is put in
    // as a participant at once, while demo is only invited.
    ASSERT_EQ(NMSimPeerInvite("bob", "demo", 0, "carol", &id), 0);
    ASSERT_TRUE(demo.events().wait_type(NMEVT_CONF_INVITE));
    Seen inv = demo.events().of_type(NMEVT_CONF_INVITE)[0];
    EXPECT_EQ(inv.contact_id, "bob") << "the inviter";
    EXPECT_EQ(inv.contact_display_name, "Bob Baker");
    EXPECT_NE(inv.source_rc, 0) << "117 offers contact and conference";
    ASSERT_EQ(inv.conference_rc, 0);
    EXPECT_EQ(members(id), "bob,carol|demo");
    ASSERT_EQ(NMSimPeerInvite("bob", "demo", id, nullptr, nullptr), 0)
        << "invited twice: no change";
    NMCONTACTARRAY parts = nullptr, invited = nullptr;
    int np = 0, ni = 0;
    ASSERT_EQ(NMGetConferenceContacts(inv.conference, &parts, &np, &invited, &ni), 0);
    EXPECT_EQ(np, 2);
    EXPECT_EQ(ni, 1);
    NMReleaseContactArray(&parts);
    NMReleaseContactArray(&invited);
    ASSERT_EQ(NMJoinConference(inv.conference, 0), 0);
    // Null may be passed for the invited list when only the participants are wanted. Joining has
    // moved demo across, from two participants and one invited to three participants.
    ASSERT_EQ(NMGetConferenceContacts(inv.conference, &parts, &np, nullptr, nullptr), 0);
    EXPECT_EQ(np, 3);
    NMReleaseContactArray(&parts);
    EXPECT_EQ(members(id), "bob,carol,demo|");
    // Messages from bob in the group reach demo, and demo's reach both peers.
    ASSERT_EQ(NMSimPeerSendInConference("bob", id, "{\\rtf1 lunch?}"), 0);
    ASSERT_TRUE(demo.events().wait_type(NMEVT_MESSAGE));
    send(inv.conference, "{\\rtf1 yes}");
    // bob's own message is not counted for him, so he has only demo's answer.
    EXPECT_EQ(NMSimMessageCount("bob"), 1);
    EXPECT_EQ(NMSimMessageCount("carol"), 2) << "bob's and demo's";
    idle();
    EXPECT_EQ(demo.events().of_type(NMEVT_AUTO_REPLY).size(), 1u)
        << "bob is away with a reply; carol has none";
}

// Rejecting gives the caller's reference back and clears his variable, so a release afterwards has
// nothing to act on. The live handle count shows both halves.
TEST_F(Conferences, RejectConsumesTheReference) {
    Client &demo = logged_in(0, "demo", "demo");
    int id = 0;
    ASSERT_EQ(NMSimPeerInvite("bob", "demo", 0, nullptr, &id), 0);
    ASSERT_TRUE(demo.events().wait_type(NMEVT_CONF_INVITE));
    int before = NMSimLiveHandlesOfKind(NMSIM_HANDLE_CONFERENCE);
    NMCONFERENCE conf = demo.events().take_conference(NMEVT_CONF_INVITE);
    ASSERT_NE(conf, nullptr);
    ASSERT_EQ(NMRejectConference(&conf), 0);
    EXPECT_EQ(conf, nullptr);
    EXPECT_EQ(NMSimLiveHandlesOfKind(NMSIM_HANDLE_CONFERENCE), before - 1);
    EXPECT_EQ(members(id), "bob|");
    EXPECT_EQ(NMReleaseConference(&conf), NMSIM_ERR_BAD_PARM) << "a cleared variable is refused";
    // Rejecting what one was not invited to fails, and still gives the reference back.
    ASSERT_EQ(NMCreateConference(demo.user, &conf), 0);
    EXPECT_EQ(NMRejectConference(&conf), NMSIM_ERR_NOT_FOUND);
    EXPECT_EQ(conf, nullptr);
    // Creating the conference raised the count to before again, and the failed reject brought it
    // back to before - 1.
    EXPECT_EQ(NMSimLiveHandlesOfKind(NMSIM_HANDLE_CONFERENCE), before - 1);
    EXPECT_EQ(NMSimDoubleReleases(), 0);
}

TEST_F(Conferences, UndeliverableAndAutomaticReply) {
    Client &demo = logged_in(0, "demo", "demo");
    NMCONFERENCE to_dave = talk(demo, "dave", "{\\rtf1 are you there?}");
    NMCONFERENCE to_bob = talk(demo, "bob", "{\\rtf1 lunch?}");
    idle();
    std::vector<Seen> bounced = demo.events().of_type(NMEVT_UNDELIVERABLE);
    ASSERT_EQ(bounced.size(), 1u);
    EXPECT_EQ(bounced[0].contact_id, "dave");
    EXPECT_EQ(bounced[0].contact_display_name, "Dave Dunn");
    EXPECT_NE(bounced[0].source_rc, 0) << "102 offers the contact only";
    EXPECT_NE(bounced[0].conference_rc, 0);
    std::vector<Seen> replies = demo.events().of_type(NMEVT_AUTO_REPLY);
    // One reply for two messages: dave is offline, so his message bounces and no automatic reply
    // comes from him.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, "Bob is at lunch");
    EXPECT_EQ(replies[0].source, dn("bob"));
    EXPECT_NE(replies[0].contact_rc, 0) << "121 offers message and source";
    EXPECT_EQ(NMAreConferencesEqual(replies[0].conference, to_bob), 1);
    // The offline user's message is kept as sent but not delivered.
    char text[64];
    ASSERT_EQ(NMSimLastMessage("dave", nullptr, 0, text, sizeof text), 0);
    EXPECT_STREQ(text, "{\\rtf1 are you there?}");
    NMReleaseConference(&to_dave);
    NMReleaseConference(&to_bob);
}

// The flag is read from the conference at each call: the handle made before the change reports 0
// first and then 1.
TEST_F(Conferences, SecureFlag) {
    Client &demo = logged_in(0, "demo", "demo");
    NMCONFERENCE conf = talk(demo, "alice", "{\\rtf1 x}");
    int secure = -1;
    ASSERT_EQ(NMIsConferenceSecure(conf, &secure), 0);
    EXPECT_EQ(secure, 0);
    ASSERT_EQ(NMSimSetConferenceSecure(NMSimFindConference("demo", "alice"), 1), 0);
    ASSERT_EQ(NMIsConferenceSecure(conf, &secure), 0);
    EXPECT_EQ(secure, 1);
    NMReleaseConference(&conf);
    ASSERT_EQ(NMSimLoadWorld(R"({"server": {"secure_conferences": true},
        "users": [{"id": "a", "password": "a"}]})"),
              0);
    Client &a = logged_in(1, "a", "a");
    // No recipient is added here, which shows that the world's secure_conferences setting applies
    // from the moment of creation.
    ASSERT_EQ(NMCreateConference(a.user, &conf), 0);
    ASSERT_EQ(NMIsConferenceSecure(conf, &secure), 0);
    EXPECT_EQ(secure, 1);
    NMReleaseConference(&conf);
}

} // namespace
