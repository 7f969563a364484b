// Logging in and out of the simulated service: error codes, the connecting
// event, own names, a second login of the same user, and logout waiting for
// a running callback.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "sim_support.h"

using namespace simtest;

namespace {

class Login : public SimTest {};

// All cases run on client slot 0, so each round has to log out, release its user handle and empty
// the inbox before the next one starts.
TEST_F(Login, ErrorCodesOfTheInterface) {
    struct Case {
        const char *user, *password, *server, *agent;
        int expected;
    } cases[] = {
        {"demo", "demo", "im.ostrevan.example", kAgent, 0},
        {"DEMO", "demo", "im.ostrevan.example", kAgent, 0}, // user ids ignore case
        {"demo", "wrong", "im.ostrevan.example", kAgent, NMERR_BAD_PASSWORD},
        {"demo", "DEMO", "im.ostrevan.example", kAgent, NMERR_BAD_PASSWORD},
        {"demo", "demo", "unreachable.example", kAgent, NMERR_SERVER_UNREACHABLE},
        {"demo", "demo", "Unreachable-2", kAgent, NMERR_SERVER_UNREACHABLE},
        {"locked", "locked", "im.ostrevan.example", kAgent, NMERR_ACCOUNT_LOCKED},
        {"nobody", "x", "im.ostrevan.example", kAgent, NMERR_UNKNOWN_USER},
        {"disabled", "disabled", "im.ostrevan.example", kAgent, NMERR_ACCOUNT_DISABLED},
        {"expired", "expired", "im.ostrevan.example", kAgent, NMERR_PASSWORD_EXPIRED},
        {"demo", "demo", "im.ostrevan.example", nullptr, NMERR_CLIENT_UNSUPPORTED},
        {"demo", "demo", "im.ostrevan.example", "", NMERR_CLIENT_UNSUPPORTED},
    };
    for (const Case &c : cases) {
        Client &cl = client(0);
        // A null agent makes Client::login skip NMSetUserAgent, while "" sets an empty one. Both
        // must be refused in the same way.
        int rc = cl.login(c.user, c.password, c.server, c.agent);
        EXPECT_EQ(rc, c.expected) << c.user << "/" << c.password << "@" << c.server;
        // The connecting event reached the callback before NMLogin returned.
        std::vector<Seen> connecting = cl.events().of_type(NMEVT_CONNECTING);
        ASSERT_EQ(connecting.size(), 1u) << c.user;
        EXPECT_EQ(connecting[0].source_rc, 0);
        EXPECT_EQ(connecting[0].source, c.server);
        char id[64] = "";
        // The user handle exists even after a refused login, because Client::login made it
        // beforehand. Its id must be readable exactly when the login worked.
        EXPECT_EQ(NMGetUserID(cl.user, id, sizeof id) == 0, rc == 0) << c.user;
        EXPECT_EQ(NMSimIsLoggedIn(c.user), rc == 0 ? 1 : 0) << c.user;
        cl.logout();
        // Gives a late event time to arrive, so that the count below would catch it.
        idle();
        EXPECT_EQ(cl.events().all().size(), 1u) << "nothing but the connecting event";
        cl.events().clear();
    }
    // Refused logins leave a user handle behind as well; cl.logout() releases it, so nothing may
    // be left.
    EXPECT_EQ(NMSimLiveHandles(), 0);
}

TEST_F(Login, AcceptedAgentsCanBeRestricted) {
    // Replaces the default world that SetUp loaded. An agent entry is matched as a prefix:
    // "Quorvane/" accepts "Quorvane/3.0" and refuses "Other/1.0".
    ASSERT_EQ(NMSimLoadWorld(R"({"server": {"user_agents": ["Quorvane/"]},
        "users": [{"id": "u", "password": "p"}]})"),
              0);
    EXPECT_EQ(client(0).login("u", "p", "s", "Other/1.0"), NMERR_CLIENT_UNSUPPORTED);
    // Releases the handle of the refused login, so the next login starts from a new one.
    client(0).logout();
    EXPECT_EQ(client(0).login("u", "p", "s", "Quorvane/3.0"), 0);
}

TEST_F(Login, OwnNamesFollowTheTextConvention) {
    Client &c = logged_in(0, "Demo", "demo");
    char buf[64];
    ASSERT_EQ(NMGetUserID(c.user, buf, sizeof buf), 0);
    // The id comes back as the world spells it and not as it was typed at login ("Demo").
    EXPECT_STREQ(buf, "demo");
    ASSERT_EQ(NMGetUserFullName(c.user, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Demo User");
    // The size includes the closing zero. "Demo User" has 9 characters and needs 10; with 9 the
    // last letter is cut, and with 1 only the zero fits. A cut text is still a success.
    struct Case {
        int size;
        const char *expected;
    } cases[] = {{10, "Demo User"}, {9, "Demo Use"}, {2, "D"}, {1, ""}};
    for (const Case &k : cases) {
        // The filler makes an overrun visible: the byte at index size must still be 'x' after the
        // call.
        std::memset(buf, 'x', sizeof buf);
        ASSERT_EQ(NMGetUserFullName(c.user, buf, k.size), 0) << k.size;
        EXPECT_STREQ(buf, k.expected) << k.size;
        EXPECT_EQ(buf[k.size], 'x') << "wrote past size " << k.size;
    }
    // Size 0 has no room even for the closing zero, so it is an error and not an empty text.
    EXPECT_EQ(NMGetUserFullName(c.user, buf, 0), NMSIM_ERR_BAD_PARM);
    EXPECT_EQ(NMGetUserFullName(c.user, nullptr, 10), NMSIM_ERR_BAD_PARM);
}

TEST_F(Login, CutTextsStayWholeCharacters) {
    // The literal is split before "berg" because b and e are hex digits and would otherwise be
    // read as part of the \x85 escape.
    ASSERT_EQ(NMSimLoadWorld("{\"users\": [{\"id\": \"u\", \"password\": \"p\", "
                             "\"full_name\": \"Zo\xc3\xab \xc3\x85"
                             "berg\"}]}"),
              0);
    Client &c = logged_in(0, "u", "p");
    char buf[16];
    // "Zo" then the two bytes of "ë": a buffer of 4 has room for 3 bytes only.
    ASSERT_EQ(NMGetUserFullName(c.user, buf, 4), 0);
    EXPECT_STREQ(buf, "Zo");
    // Two letters, the two bytes of "ë" and the closing zero make exactly 5, so the character now
    // fits whole.
    ASSERT_EQ(NMGetUserFullName(c.user, buf, 5), 0);
    EXPECT_STREQ(buf, "Zo\xc3\xab");
}

TEST_F(Login, SecondLoginOfTheSameUserEndsTheFirst) {
    Client &first = logged_in(0, "demo", "demo");
    // The watcher logs in before the second demo session, so it would see demo go offline if the
    // change of session showed.
    Client &watcher = logged_in(2, "demo2", "demo2");
    Client &second = logged_in(1, "demo", "demo");
    ASSERT_TRUE(first.events().wait_type(NMEVT_LOGGED_IN_ELSEWHERE));
    idle();
    Seen kicked = first.events().of_type(NMEVT_LOGGED_IN_ELSEWHERE)[0];
    EXPECT_NE(kicked.contact_rc, 0);
    EXPECT_NE(kicked.source_rc, 0);
    EXPECT_NE(kicked.conference_rc, 0);
    EXPECT_NE(kicked.message_rc, 0);
    // The old session is cut off, the new one works, and demo stayed online.
    EXPECT_EQ(NMSetUserStatus(first.user, 4, "x", nullptr), NMSIM_ERR_NOT_CONNECTED);
    EXPECT_EQ(NMSetUserStatus(second.user, 2, nullptr, nullptr), 0);
    EXPECT_EQ(NMSimIsLoggedIn("demo"), 1);
    idle();
    for (const Seen &s : watcher.events().of_type(NMEVT_STATUS_CHANGE))
        EXPECT_NE(s.status, 0) << "demo never looked offline";
    // The session that was cut off can still be logged out without an error.
    EXPECT_EQ(NMLogout(first.user), 0);
    EXPECT_EQ(NMSimIsLoggedIn("demo"), 1) << "logging out the old session keeps the new one";
}

TEST_F(Login, LogoutWaitsForARunningCallbackAndEndsDelivery) {
    Client &demo = logged_in(0, "demo", "demo");
    std::atomic<bool> in_callback{false}, release{false}, callback_done{false},
        logout_returned{false};
    {
        // record_event reads the hook under the same mutex, so it must be set under it too.
        std::lock_guard<std::mutex> lk(demo.events().mu);
        demo.events().hook = [&](NMEVENT, unsigned type) {
            // SetUp turns on all type bits, so the event number has to be taken from the low 16
            // bits.
            if ((type & 0xFFFF) != NMEVT_STATUS_CHANGE) return;
            in_callback = true;
            while (!release)
                std::this_thread::yield();
            callback_done = true;
        };
    }
    ASSERT_EQ(NMSimPeerSetStatus("alice", 4, "Out", nullptr), 0);
    // The logout may start only once the callback is inside the hook; otherwise there might be no
    // running callback to wait for.
    while (!in_callback)
        std::this_thread::yield();
    std::thread logout([&] {
        NMLogout(demo.user);
        logout_returned = true;
    });
    // Whatever the timing, the logout may not come back before the callback ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // This must stay an EXPECT: an ASSERT would return here with the thread still joinable, which
    // ends the program.
    EXPECT_FALSE(logout_returned);
    release = true;
    logout.join();
    EXPECT_TRUE(callback_done);
    // record_event stores the held event after the hook returns, and the logout waited for that,
    // so the count already includes it.
    size_t before = demo.events().all().size();
    // Both a status change and a message are tried, since either would have reached demo while it
    // was logged in.
    ASSERT_EQ(NMSimPeerSetStatus("alice", 2, nullptr, nullptr), 0);
    ASSERT_EQ(NMSimPeerSend("alice", "demo", "{\\rtf1 late}", nullptr), 0);
    idle();
    EXPECT_EQ(demo.events().all().size(), before) << "no callback after NMLogout returned";
    // NMLogout keeps the user handle valid, so a second call reports the missing login and not a
    // bad handle.
    EXPECT_EQ(NMLogout(demo.user), NMSIM_ERR_NOT_LOGGED_IN);
}

TEST_F(Login, CallsBeforeInitialisationAndAfterItsEndFail) {
    // SetUp initialised once, so this single call ends the library and the next one has nothing
    // left to end.
    NMDeInitialize();
    NMUSER u = nullptr;
    EXPECT_EQ(NMCreateUser(&u), NMSIM_ERR_NOT_INITIALIZED);
    EXPECT_EQ(NMDeInitialize(), NMSIM_ERR_NOT_INITIALIZED);
    ASSERT_EQ(NMInitialize(), 0);
    ASSERT_EQ(NMInitialize(), 0); // counted: one more NMDeInitialize keeps it running
    // The count goes from 2 to 1, so calls still work; TearDown gives back the last one.
    ASSERT_EQ(NMDeInitialize(), 0);
    EXPECT_EQ(NMCreateUser(&u), 0);
    EXPECT_EQ(NMSetTextEncoding(0), 0);
    EXPECT_NE(NMSetTextEncoding(7), 0);
    EXPECT_EQ(NMReleaseUser(&u), 0);
    EXPECT_EQ(u, nullptr);
}

} // namespace
