// Presence as each user may see it: status changes reach the watchers of a
// user (103), privacy lists hide a user and stop messages from blocked users.
#include "sim_support.h"

using namespace simtest;

namespace {

class Presence : public SimTest {};

// demo2 has demo in its list; demo's changes reach demo2 as 103.
TEST_F(Presence, OwnStatusReachesWatchersAsTheySeeIt) {
    // demo2 has to be online first, so that demo's login already reaches it as the first status
    // event.
    Client &demo2 = logged_in(1, "demo2", "demo2");
    Client &demo = logged_in(0, "demo", "demo");
    ASSERT_TRUE(demo2.events().wait_type(NMEVT_STATUS_CHANGE));
    // Each row gives the status demo sets and the one demo2 must see. Status 1 is seen as 0, so to
    // watchers it looks the same as being offline; the others pass unchanged.
    struct Step {
        int own, text_given;
        const char *text;
        int seen;
    } steps[] = {{4, 1, "At the dentist", 4},
                 {3, 1, "Busy", 3},
                 {1, 0, nullptr, 0},
                 {99, 1, "Custom", 99},
                 {2, 0, nullptr, 2}};
    for (const Step &s : steps)
        ASSERT_EQ(NMSetUserStatus(demo.user, s.own, s.text, nullptr), 0) << s.own;
    // 0 and 7 cannot be set. The refused calls send nothing, so they do not add to the events
    // counted below.
    EXPECT_EQ(NMSetUserStatus(demo.user, 0, nullptr, nullptr), NMSIM_ERR_BAD_PARM);
    EXPECT_EQ(NMSetUserStatus(demo.user, 7, nullptr, nullptr), NMSIM_ERR_BAD_PARM);
    idle();
    // Calls NMLogout directly and keeps the user handle, which TearDown releases.
    NMLogout(demo.user);
    idle();
    std::vector<Seen> seen = demo2.events().of_type(NMEVT_STATUS_CHANGE);
    // Login, the five changes, the logout.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].status, 2);
    // seen[0] is the login, so step i is found at i + 1.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i + 1].status, steps[i].seen) << "step " << i;
        // No text is expected where none was set, or where demo looks offline.
        EXPECT_EQ(seen[i + 1].status_text,
                  steps[i].seen == 0 || !steps[i].text ? "" : steps[i].text);
    }
    EXPECT_EQ(seen[6].status, 0);
    for (const Seen &s : seen) {
        EXPECT_EQ(s.contact_id, "demo");
        EXPECT_EQ(s.contact_dn, dn("demo"));
        EXPECT_NE(s.source_rc, 0) << "103 offers only the contact";
        EXPECT_NE(s.conference_rc, 0);
    }
    // demo has no contact list entry for demo2: demo2's login told demo nothing.
    EXPECT_TRUE(demo.events().of_type(NMEVT_STATUS_CHANGE).empty());
}

TEST_F(Presence, PeerChangesOnlyReachThoseWhoListHim) {
    Client &demo = logged_in(0, "demo", "demo");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    ASSERT_EQ(NMSimPeerSetStatus("carol", 5, "Coffee", nullptr), 0);
    ASSERT_EQ(NMSimPeerSetStatus("carol", 5, "Coffee", nullptr), 0); // no change, no event
    // The peer calls move only users without a real login; demo is logged in by a client and is
    // refused.
    EXPECT_EQ(NMSimPeerSetStatus("demo", 4, nullptr, nullptr), NMSIM_ERR_BUSY);
    idle();
    std::vector<Seen> seen = demo.events().of_type(NMEVT_STATUS_CHANGE);
    // Two calls with the same status and text give one event, so only a real change is reported.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].contact_id, "carol");
    EXPECT_EQ(seen[0].contact_display_name, "Carol Clark");
    EXPECT_EQ(seen[0].status, 5);
    EXPECT_EQ(seen[0].status_text, "Coffee");
    EXPECT_TRUE(demo2.events().of_type(NMEVT_STATUS_CHANGE).empty())
        << "carol is not in demo2's list";
}

TEST_F(Presence, BlockingHidesAndStopsMessages) {
    Client &demo = logged_in(0, "demo", "demo");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    idle();
    demo2.events().clear();
    // Adding the entry is itself seen as a status change: demo2 is told that demo went offline,
    // although demo's own status stays as it was.
    ASSERT_EQ(NMCreatePrivacyDeniedEntry(demo.user, dn("demo2").c_str(), "Demo Two"), 0);
    idle();
    std::vector<Seen> seen = demo2.events().of_type(NMEVT_STATUS_CHANGE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, 0) << "a blocked user sees the user offline";
    EXPECT_EQ(contact_list(demo2.user), "root: demo/Demo User/0;");

    // demo2 writes to demo: nothing arrives, demo2 learns it was undeliverable.
    NMCONFERENCE conf = nullptr;
    ASSERT_EQ(NMCreateConference(demo2.user, &conf), 0);
    ASSERT_EQ(NMAddConferenceRecipient(conf, "demo", 0), 0);
    NMMESSAGE m = nullptr;
    ASSERT_EQ(NMCreateMessage(conf, &m), 0);
    NMSetMessageText(m, "{\\rtf1 hello?}");
    // The send succeeds even though demo blocks the sender. The refusal comes later as
    // NMEVT_UNDELIVERABLE, so a return value of 0 does not mean that the message arrived.
    ASSERT_EQ(NMSendMessage(m), 0);
    NMReleaseMessage(&m);
    idle();
    EXPECT_TRUE(demo.events().of_type(NMEVT_MESSAGE).empty());
    std::vector<Seen> bounced = demo2.events().of_type(NMEVT_UNDELIVERABLE);
    ASSERT_EQ(bounced.size(), 1u);
    EXPECT_EQ(bounced[0].contact_id, "demo");
    EXPECT_NE(bounced[0].source_rc, 0);

    // Unblocked, demo shows again and messages pass.
    ASSERT_EQ(NMRemovePrivacyDeniedEntry(demo.user, "DEMO2"), 0) << "a user id stands for his name";
    ASSERT_EQ(NMCreateMessage(conf, &m), 0);
    NMSetMessageText(m, "{\\rtf1 now?}");
    ASSERT_EQ(NMSendMessage(m), 0);
    NMReleaseMessage(&m);
    NMReleaseConference(&conf);
    idle();
    // The conference made while demo2 was blocked still works, and only the second message
    // arrives; the first is not delivered late.
    ASSERT_EQ(demo.events().of_type(NMEVT_MESSAGE).size(), 1u);
    // Removing the block sends demo2 the real status again, without a change by demo.
    EXPECT_EQ(demo2.events().of_type(NMEVT_STATUS_CHANGE).back().status, 2);
}

TEST_F(Presence, DefaultDenyWithAnAllowedList) {
    Client &demo = logged_in(0, "demo", "demo");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    // With default deny on and nobody allowed yet, demo2 must see demo offline; the allowed entry
    // below brings status 2 back.
    ASSERT_EQ(NMSetPrivacyDefaultDeny(demo.user, 1), 0);
    idle();
    EXPECT_EQ(demo2.events().of_type(NMEVT_STATUS_CHANGE).back().status, 0);
    // Only a short id is given, and no name. The entry comes back below with the full name as its
    // id and the display name filled in.
    ASSERT_EQ(NMCreatePrivacyAllowedEntry(demo.user, "demo2", nullptr), 0);
    idle();
    EXPECT_EQ(demo2.events().of_type(NMEVT_STATUS_CHANGE).back().status, 2);
    // Starting at -1 makes an output that was not written differ from a real 0 or 1.
    int n = -1, deny = -1, may = -1, extra = -1;
    ASSERT_EQ(NMGetPrivacyDefaultDeny(demo.user, &deny), 0);
    EXPECT_EQ(deny, 1);
    ASSERT_EQ(NMCanModifyPrivacy(demo.user, &may), 0);
    EXPECT_EQ(may, 1);
    ASSERT_EQ(NMGetPrivacyAllowedCount(demo.user, &n), 0);
    ASSERT_EQ(n, 1);
    char id[128], name[128];
    ASSERT_EQ(NMGetPrivacyAllowedEntry(demo.user, 0, id, sizeof id, name, sizeof name, &extra), 0);
    EXPECT_STREQ(id, "cn=demo2,ou=Users,o=Ostrevan");
    EXPECT_STREQ(name, "Demo User Two");
    // Entries are numbered from 0, so with one entry index 1 is already past the end.
    EXPECT_EQ(NMGetPrivacyAllowedEntry(demo.user, 1, id, sizeof id, name, sizeof name, &extra),
              NMSIM_ERR_NOT_FOUND);
    // The same person counts as a duplicate even though he was first added by his short id and is
    // now given by his full name.
    EXPECT_EQ(NMCreatePrivacyAllowedEntry(demo.user, dn("demo2").c_str(), "x"),
              NMSIM_ERR_DUPLICATE);
    // The lists never share a person: blocking him takes him off the allowed list.
    ASSERT_EQ(NMCreatePrivacyDeniedEntry(demo.user, dn("demo2").c_str(), "Two"), 0);
    NMGetPrivacyAllowedCount(demo.user, &n);
    EXPECT_EQ(n, 0);
    NMGetPrivacyDeniedCount(demo.user, &n);
    EXPECT_EQ(n, 1);
    // Blocking has already removed the allowed entry, so there is nothing left to remove.
    EXPECT_EQ(NMRemovePrivacyAllowedEntry(demo.user, dn("demo2").c_str()), NMSIM_ERR_NOT_FOUND);
}

// A world where boss has fixed privacy lists. An allowed entry may be a plain user id or an object
// with its own id and name, and it may name a person who is not a user of this world.
class FixedPrivacy : public SimTest {
    const char *world() const override {
        return R"({"users": [
            {"id": "boss", "password": "b", "contacts": ["temp"],
             "privacy": {"default_deny": true, "may_modify": false,
                         "allowed": ["temp", {"id": "cn=ext,ou=Partners,o=Elsewhere", "name": "External"}],
                         "blocked": ["cn=nobody,ou=Users,o=Ostrevan"]}},
            {"id": "temp", "password": "t", "contacts": ["boss"], "status": "available"}]})";
    }
};

TEST_F(FixedPrivacy, ListsReadableButNotChangeable) {
    Client &boss = logged_in(0, "boss", "b");
    int may = -1, n = -1, extra = -1;
    ASSERT_EQ(NMCanModifyPrivacy(boss.user, &may), 0);
    EXPECT_EQ(may, 0);
    ASSERT_EQ(NMGetPrivacyAllowedCount(boss.user, &n), 0);
    EXPECT_EQ(n, 2);
    char id[128], name[128];
    // Index 1 is the second entry in the order of the world text. Its id and name come back as
    // written there, since no user stands behind them.
    ASSERT_EQ(NMGetPrivacyAllowedEntry(boss.user, 1, id, sizeof id, name, sizeof name, &extra), 0);
    EXPECT_STREQ(id, "cn=ext,ou=Partners,o=Elsewhere");
    EXPECT_STREQ(name, "External");
    ASSERT_EQ(NMGetPrivacyDeniedEntry(boss.user, 0, id, sizeof id, name, sizeof name, &extra), 0);
    EXPECT_STREQ(id, "cn=nobody,ou=Users,o=Ostrevan");
    // Each way to change the lists gets the same refusal: the default, adding an entry and
    // removing one.
    EXPECT_EQ(NMSetPrivacyDefaultDeny(boss.user, 0), NMSIM_ERR_NOT_ALLOWED);
    EXPECT_EQ(NMCreatePrivacyDeniedEntry(boss.user, "temp", nullptr), NMSIM_ERR_NOT_ALLOWED);
    EXPECT_EQ(NMRemovePrivacyAllowedEntry(boss.user, "temp"), NMSIM_ERR_NOT_ALLOWED);
    // temp is allowed despite default deny: he sees boss online.
    Client &temp = logged_in(1, "temp", "t");
    // boss appears with his id as display name, because the world gives him no full name.
    EXPECT_EQ(contact_list(temp.user), "root: boss/boss/2;");
}

} // namespace
