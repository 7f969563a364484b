// Connecting, disconnecting, reconnecting and removing accounts and
// connections through the host's requests, seen on the simulated server.
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "menu_walk.h"
#include "settings/settings_file.h"
#include "simulator/nmsim_control.h"

namespace {

using Connections = convtest::Conversations;

int accounts(const char *event, const std::string &user, char *section = nullptr) {
    auto rec = gw::make_record<AccountRecord>();
    rec.user_name = const_cast<char *>(user.c_str());
    rec.medium = gw::medium_field();
    rec.section = section;
    return gw::testing::TestHost::invoke(&gw::accounts_callback, event, &rec);
}

bool logged_out(const gw::Connection &c) {
    return c.state.load() == -1 && NMSimIsLoggedIn(c.user_name.c_str()) == 0;
}

bool logged_in(const gw::Connection &c) {
    return c.state.load() == 1 && NMSimIsLoggedIn(c.user_name.c_str()) == 1;
}

enum class Route { Menu, Global, Account };

// The user's ways of asking for a login again; with the default policy
// (one attempt per cycle) each must log in, not spend the budget.
const struct {
    const char *what;
    Route route;
} kRoutes[] = {
    {"menu Reconnect", Route::Menu},
    {"global reconnect", Route::Global},
    {"account connect", Route::Account},
};

TEST_F(Connections, DisconnectThenReconnectLogsInAgainWithTheDefaultPolicy) {
    gw::ConnectionPtr c = connect("demo");
    ASSERT_EQ(gw::profile_snapshot(*c->profile).reconnect_attempts, 1u);
    for (const auto &route : kRoutes) {
        SCOPED_TRACE(route.what);
        ASSERT_TRUE(accountstest::run_command(c->menu, 4000));
        ASSERT_TRUE(eventually([&] { return logged_out(*c); }));
        switch (route.route) {
        case Route::Menu:
            EXPECT_TRUE(accountstest::run_command(c->menu, 4001));
            break;
        case Route::Global:
            medium("medium_connectionGlobalReconnect", nullptr);
            break;
        case Route::Account:
            accounts("accounts_connect", c->user_name);
            break;
        }
        EXPECT_TRUE(eventually([&] { return logged_in(*c); }));
    }
    EXPECT_EQ(gw::connections().size(), 1u);
}

TEST_F(Connections, ReconnectOfAnOnlineConnectionCyclesIt) {
    gw::ConnectionPtr c = connect("demo");
    int logins = NMSimCallCount("NMLogin");
    uint64_t mark = host.mark();
    ASSERT_TRUE(accountstest::run_command(c->menu, 4001));
    EXPECT_TRUE(wait_line(c->id, -1, line("infoCycleConn"), mark));
    EXPECT_TRUE(eventually([&] { return NMSimCallCount("NMLogin") > logins && logged_in(*c); }));
}

TEST_F(Connections, ReconnectWhileWaitingToReconnectOnlyClearsHold) {
    gw::ConnectionPtr c = connect("demo", [](gw::AccountProfile &p) {
        p.reconnect_attempts = 3;
        p.reconnect_seconds = 3600;
    });
    // The session breaks and the first retry fails: the next one is an hour away.
    ASSERT_EQ(NMSimFailNext("NMLogin", 53506, 1), 0);
    ASSERT_EQ(NMSimDropConnection("demo"), 0);
    ASSERT_TRUE(eventually([&] {
        return c->state.load() == 0 && c->attempts.load() == 2 && !c->disconnect_requested;
    }));
    std::vector<std::string> before = lines(c->id, -1);
    int logouts = NMSimCallCount("NMLogout");
    ASSERT_EQ(c->hold.load(), 1);

    ASSERT_TRUE(accountstest::run_command(c->menu, 4001));
    EXPECT_EQ(c->hold.load(), 0);
    EXPECT_EQ(c->disconnect_requested.load(), 0);
    EXPECT_EQ(c->login_requested.load(), 0);
    EXPECT_EQ(c->state.load(), 0);
    EXPECT_EQ(lines(c->id, -1), before);
    EXPECT_EQ(NMSimCallCount("NMLogout"), logouts);
}

TEST_F(Connections, DroppingOneOrAllConnections) {
    gw::ConnectionPtr demo = connect("demo");
    gw::ConnectionPtr demo2 = connect("demo2");
    medium("medium_connectionGlobalDisconnect", nullptr);
    EXPECT_TRUE(eventually([&] { return logged_out(*demo) && logged_out(*demo2); }));
    EXPECT_EQ(gw::connections().size(), 2u); // kept, offline

    auto rec = gw::make_record<ConnectionRecord>();
    rec.connection_id = demo->id;
    medium("medium_connectionRemove", &rec);
    EXPECT_TRUE(eventually([&] { return !gw::find_connection(demo->id); }));
    rec.connection_id = 9999; // unknown: ignored
    EXPECT_EQ(medium("medium_connectionRemove", &rec), 0);
    EXPECT_TRUE(gw::find_connection(demo2->id));
}

TEST_F(Connections, ConnectingAnAccountFromTheAccountList) {
    gw::ConnectionPtr demo = connect("demo");
    auto rec = gw::make_record<AccountRecord>();
    rec.user_name = const_cast<char *>("demo");
    medium("medium_accountConnect", &rec);
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, gw::Lookup("textErrorConnExist"));
    EXPECT_EQ(gw::connections().size(), 1u);

    rec.user_name = const_cast<char *>("nobody"); // no profile: nothing
    medium("medium_accountConnect", &rec);
    EXPECT_EQ(host.boxes().size(), 1u);

    gw::with_profile(*gw::find_or_create_profile("demo2"), [](gw::AccountProfile &p) {
        p.password = "demo2";
        p.server = "sim.example";
        p.port = "8300";
    });
    rec.user_name = const_cast<char *>("demo2");
    medium("medium_accountConnect", &rec);
    gw::ConnectionPtr demo2 = gw::find_connection_by_user("demo2");
    ASSERT_TRUE(demo2);
    EXPECT_TRUE(eventually([&] { return logged_in(*demo2); }));
}

TEST_F(Connections, RemovingAnAccountEndsItsSession) {
    gw::ConnectionPtr demo = connect("demo");
    auto rec = gw::make_record<AccountRecord>();
    rec.user_name = const_cast<char *>("demo");
    rec.medium = gw::medium_field();
    uint64_t mark = host.mark();
    medium("medium_accountRemove", &rec);
    EXPECT_TRUE(wait("accountsRemove", {}, mark));
    auto removed = wait("connectionRemove", {}, mark);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->num("conn"), demo->id);
    EXPECT_EQ(gw::profile_snapshot(*demo->profile).removed, 1);
    EXPECT_TRUE(
        eventually([&] { return !gw::find_connection(demo->id) && NMSimIsLoggedIn("demo") == 0; }));
}

TEST_F(Connections, TheAddAccountFormIsOnlyForThisMedium) {
    for (const char *medium_name : {"NOVELL", "novell", "OTHER"}) {
        SCOPED_TRACE(medium_name);
        auto rec = gw::make_record<AccountRecord>();
        rec.medium = const_cast<char *>(medium_name);
        size_t before = host.count("accountsAddRequest");
        medium("medium_accountAdd", &rec);
        bool ours = std::string(medium_name) == "NOVELL";
        EXPECT_EQ(host.count("accountsAddRequest"), before + (ours ? 1 : 0));
        EXPECT_EQ(rec.callback, ours ? &gw::accounts_callback : nullptr);
    }
}

} // namespace
