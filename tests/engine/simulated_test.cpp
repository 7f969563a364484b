// The engine against the simulated service: the demo account's contact list
// with folders and presence, the saved status on the server, a lost
// connection, an account that is never retried, and two accounts of one
// section.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/engine.h"
#include "engine/registry.h"
#include "settings/settings_file.h"
#include "simulated_fixture.h"
#include "simulator/nmsim_control.h"

namespace enginetest {
namespace {

class Simulated : public SimulatedFixture {
  protected:
    // The defaults are set before `set` runs, so a test can override them.
    gw::AccountProfile *demo(const std::function<void(gw::AccountProfile &)> &set = {}) {
        return account("demo", [&](gw::AccountProfile &a) {
            a.password = "demo";
            a.server = "sim.example";
            a.auto_connect = 1;
            if (set) set(a);
        });
    }
};

TEST_F(Simulated, DemoAccountShowsItsFoldersAndPresence) {
    demo();
    gw::start_worker();
    gw::ConnectionPtr c = online("demo");
    ASSERT_TRUE(c);
    {
        gw::RegistryLock lock;
        EXPECT_EQ(c->own_id, "demo");
        EXPECT_EQ(c->own_full_name, "Demo User");
    }
    std::map<std::string, std::string> groups; // name -> group list of its host entry
    for (const Call &add : host.calls("contactlistAdd")) {
        EXPECT_EQ(add.num("conn"), -1);
        EXPECT_EQ(add.str("identity"), "1:" + add.str("name") + ":" + add.str("display"));
        groups[add.str("name")] = add.has("groups") ? add.str("groups") : "<root>";
    }
    EXPECT_EQ(
        groups,
        (std::map<std::string, std::string>{
            {"alice", "<root>"}, {"bob", "Friends"}, {"carol", "Friends"}, {"dave", "Work"}}));
    // The presence of each contact, as the host last heard it.
    std::map<std::string, std::string> presence;
    for (const Call &u : host.calls("contactlistUpdate"))
        if (u.num("conn") == c->id)
            presence[u.str("name")] = u.str("status") + "/" + u.str("level");
    EXPECT_EQ(presence, (std::map<std::string, std::string>{{"alice", "online/10"},
                                                            {"bob", "away/5"},
                                                            {"carol", "busy/5"},
                                                            {"dave", "offline/0"}}));
    gw::RegistryLock lock;
    EXPECT_EQ(c->contacts.size(), 4u);
    EXPECT_EQ(gw::find_contact(*c, "bob", std::nullopt)->status_text, "At lunch");
    EXPECT_EQ(gw::find_contact(*c, "alice", std::nullopt)->group, "root");
}

// The saved codes are not the server's: 0 becomes 2, 1 becomes 3, 2 becomes 4 and 12 becomes 1,
// while 99 is passed on with the account's own text. The saved text must not reach the server for
// the other codes.
TEST_F(Simulated, SavedStatusReachesTheServer) {
    struct Case {
        int saved;
        int server_status;
        std::string server_text;
    } cases[] = {{0, 2, ""}, {1, 3, "Busy"}, {2, 4, "Away"}, {12, 1, ""}, {99, 99, "Out to lunch"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.saved);
        // Each round starts afresh: the previous round's worker has to end before the profiles are
        // reset, because it still uses them. In the first round there is no worker to wait for.
        stop_like_the_frame();
        gw::reset_profiles_for_start();
        host.clear_calls();
        demo([&](gw::AccountProfile &a) {
            a.status = k.saved;
            a.status_text = "Out to lunch";
        });
        gw::start_worker();
        ASSERT_TRUE(online("demo"));
        // Starts with a value that no case expects, so a result that was not filled in cannot
        // pass.
        int status = -1;
        char text[256] = {};
        ASSERT_EQ(NMSimUserStatus("demo", &status, text, sizeof text), 0);
        EXPECT_EQ(status, k.server_status);
        EXPECT_EQ(std::string(text), k.server_text);
    }
}

TEST_F(Simulated, LostConnectionIsReconnected) {
    demo([](gw::AccountProfile &a) {
        a.reconnect = 1;
        a.reconnect_attempts = 2;
        a.reconnect_seconds = 1;
    });
    gw::start_worker();
    gw::ConnectionPtr c = online("demo");
    ASSERT_TRUE(c);
    ASSERT_EQ(NMSimDropConnection("demo"), 0);
    ASSERT_TRUE(eventually([&] {
        auto l = lines(c->id);
        return std::count(l.begin(), l.end(), "You are now connected to GroupWise Messenger.") == 2;
    }));
    EXPECT_EQ(NMSimIsLoggedIn("demo"), 1);
    EXPECT_EQ(NMSimCallCount("NMLogin"), 2);
    // The line is posted just before the state changes.
    EXPECT_TRUE(eventually([&] { return c->state == 1; }));
}

// Error 53516 puts the account on hold after a single login, although three attempts are allowed.
// No tray alert is raised, as that belongs to giving up after retries.
TEST_F(Simulated, LockedAccountIsNotRetried) {
    account("locked", [](gw::AccountProfile &a) {
        a.password = "locked";
        a.auto_connect = 1;
        a.reconnect_attempts = 3;
        a.reconnect_seconds = 1;
    });
    gw::start_worker();
    gw::ConnectionPtr c;
    ASSERT_TRUE(eventually([&] { return (c = gw::find_connection_by_user("locked")) != nullptr; }));
    ASSERT_TRUE(wait_for_line(c->id, "The connection failed (error 53516)."));
    ASSERT_TRUE(eventually([&] { return c->state == -1 && c->hold == 1; }));
    EXPECT_EQ(NMSimCallCount("NMLogin"), 1);
    EXPECT_EQ(host.count("systraySetAlert"), 0u);
}

TEST_F(Simulated, SecondAccountOfTheSectionGetsTheSectionsContacts) {
    demo([](gw::AccountProfile &a) { a.section = "Team"; });
    gw::start_worker();
    ASSERT_TRUE(online("demo"));
    account("demo2", [](gw::AccountProfile &a) {
        a.password = "demo2";
        a.section = "team";
    });
    gw::ConnectionPtr second =
        gw::create_connection("demo2", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(online("demo2"));
    // demo2's own list holds only "demo"; the four of demo's are added to its
    // server list with "-4".
    ASSERT_TRUE(eventually([] { return NMSimCallCount("NMCreateFolderContact") == 4; }));
    NMSimWaitIdle(20000);
    gw::RegistryLock lock;
    for (const char *name : {"alice", "bob", "carol", "dave", "demo"})
        EXPECT_NE(gw::find_contact(*second, name, "Team"), nullptr) << name;
    EXPECT_TRUE(host.boxes().empty());
}

} // namespace
} // namespace enginetest

namespace enginetest {
namespace {

TEST_F(Simulated, ThousandLoginLogoutCyclesLeaveNoHandle) {
    demo([](gw::AccountProfile &a) { a.auto_connect = 0; });
    gw::start_worker();
    for (int cycle = 0; cycle < 1000; ++cycle) {
        gw::ConnectionPtr c = gw::create_connection(
            "demo", std::string("demo"), std::string("sim.example"), std::string("8300"));
        ASSERT_TRUE(eventually([&] { return c->state.load() == 1; })) << cycle;
        gw::request_removal(*c);
        ASSERT_TRUE(eventually([] { return gw::connections_empty(); })) << cycle;
        ASSERT_EQ(NMSimIsLoggedIn("demo"), 0) << cycle;
    }
    NMSimWaitIdle(20000);
    EXPECT_EQ(NMSimLiveHandlesOfKind(NMSIM_HANDLE_USER), 0);
    EXPECT_EQ(NMSimCallCount("NMLogin"), 1000);
}

} // namespace
} // namespace enginetest
