// The worker against a scripted service: logins, the saved status, the
// reconnection policy, giving up, requests made while a retry is pending,
// and a service that fails everything.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/commands.h"
#include "engine/engine.h"
#include "engine/queue_command.h"
#include "engine/registry.h"
#include "engine_fixture.h"
#include "fake_service.h"
#include "settings/settings_file.h"

namespace enginetest {
namespace {

class Worker : public EngineFixture {
  protected:
    gw::ConnectionPtr connect(const std::string &user) {
        gw::ConnectionPtr c;
        EXPECT_TRUE(eventually([&] { return (c = gw::find_connection_by_user(user)) != nullptr; }));
        return c;
    }
    // Logged out and held: nothing changes any more until someone asks.
    bool held_offline(const gw::ConnectionPtr &c) {
        return eventually(
            [&] { return c->state == -1 && c->hold == 1 && c->disconnect_requested == 1; });
    }
    static size_t count_prefix(const std::vector<std::string> &v, const std::string &prefix) {
        return static_cast<size_t>(std::count_if(
            v.begin(), v.end(), [&](const std::string &s) { return s.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(Worker, AutoConnectLogsInWithTheAccountsSettings) {
    fake::World world;
    world.own_id = "demo";
    world.own_full_name = "Demo User";
    fake::install(world);
    account("demo", [](gw::AccountProfile &a) {
        a.auto_connect = 1;
        a.password = "pw";
        a.server = "im.example";
        a.port = "8301";
    });
    account("manual"); // auto_connect 0: no connection
    gw::start_worker();
    gw::ConnectionPtr c = connect("demo");
    ASSERT_TRUE(c);
    ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
    // The line is posted just before the state changes.
    EXPECT_TRUE(eventually([&] { return c->state == 1; }));
    EXPECT_EQ(gw::connections().size(), 1u);
    EXPECT_EQ(gw::find_connection_by_user("manual"), nullptr);

    const std::string id = std::to_string(c->id);
    auto calls = fake::calls();
    std::vector<std::string> expected = {"NMCreateUser()", "NMSetUserAgent(Quorvane/3.0)",
                                         "NMLogin(demo,pw,0,im.example,8301,id=" + id + ") = 0",
                                         "NMSetUserStatus(2,-,-)"};
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), expected);
    {
        gw::RegistryLock lock;
        EXPECT_EQ(c->own_id, "demo");
        EXPECT_EQ(c->own_full_name, "Demo User");
    }
    EXPECT_NE(gw::profile_snapshot(*c->profile).last_connect, 0u);
    // Created, then online: two account reports, one at creation, one at login.
    auto accounts = host.calls("accountsUpdate");
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[1].str("status"), "available");
    EXPECT_EQ(accounts[1].num("connected"), 1);
    EXPECT_EQ(accounts[1].num("last_connect"), gw::profile_snapshot(*c->profile).last_connect);
    EXPECT_EQ(host.last("connectionUpdate")->str("status"), "online");
    EXPECT_EQ(lines(c->id),
              (std::vector<std::string>{"Created a connection for demo.",
                                        "You are now connected to GroupWise Messenger."}));
}

TEST_F(Worker, SavedStatusIsRestoredAfterLogin) {
    struct Case {
        int status;
        std::string call;
        std::string line;   // "" for none
        const char *report; // the extra report's label, or nullptr
    } cases[] = {
        {0, "NMSetUserStatus(2,-,-)", "", nullptr},
        {1, "NMSetUserStatus(3,Busy,I am busy right now.)", "Your status is now busy.", "busy"},
        {2, "NMSetUserStatus(4,Away,I am away from the computer right now.)",
         "Your status is now away.", "away"},
        {12, "NMSetUserStatus(1,-,-)", "Your status is now invisible.", "invisible"},
        {99, "NMSetUserStatus(99,Out to lunch,-)", "", nullptr},
        {7, "", "", nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.status);
        clear_engine();
        gw::reset_profiles_for_start();
        host.clear_calls();
        fake::install({});
        account("demo", [&](gw::AccountProfile &a) {
            a.auto_connect = 1;
            a.status = k.status;
            a.status_text = "Out to lunch";
        });
        gw::start_worker();
        gw::ConnectionPtr c = connect("demo");
        ASSERT_TRUE(c);
        ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
        auto status_calls = fake::calls_of("NMSetUserStatus");
        EXPECT_EQ(status_calls,
                  k.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.call});
        auto l = lines(c->id);
        EXPECT_EQ(count_prefix(l, "Your status is now"), k.line.empty() ? 0u : 1u);
        if (!k.line.empty()) {
            EXPECT_NE(std::find(l.begin(), l.end(), k.line), l.end());
        }
        auto accounts = host.calls("accountsUpdate");
        ASSERT_EQ(accounts.size(), k.report ? 3u : 2u);
        if (k.report) {
            EXPECT_EQ(accounts[2].str("status"), k.report);
        }
        // The account keeps its status; so does the connection.
        EXPECT_EQ(gw::profile_snapshot(*c->profile).status, k.status);
        EXPECT_EQ(c->status_code, k.status);
    }
}

TEST_F(Worker, WrongPasswordIsRetriedThenGivenUpWithAnAlert) {
    fake::World world;
    world.login_results = {53505, 53505, 53505};
    fake::install(world);
    account("demo", [](gw::AccountProfile &a) {
        a.auto_connect = 1;
        a.reconnect = 1;
        a.reconnect_attempts = 3;
        a.reconnect_seconds = 1;
    });
    gw::start_worker();
    gw::ConnectionPtr c = connect("demo");
    ASSERT_TRUE(c);
    ASSERT_TRUE(host.wait_for("systraySetAlert"));
    ASSERT_TRUE(held_offline(c));
    EXPECT_EQ(lines(c->id), (std::vector<std::string>{
                                "Created a connection for demo.",
                                "The connection failed (error 53505).",
                                "GroupWise Messenger: the connection of demo was lost.",
                                "Reconnecting every 1 seconds, at most 3 attempts.",
                                "GroupWise Messenger: connecting demo, attempt 1...",
                                "The connection failed (error 53505).",
                                "GroupWise Messenger: connecting demo, attempt 2...",
                                "The connection failed (error 53505).",
                                "Gave up connecting demo after 3 attempts.",
                            }));
    EXPECT_EQ(fake::calls_of("NMLogin").size(), 3u);
    auto alert = host.last("systraySetAlert");
    EXPECT_EQ(alert->str("id"), "novell-systray-status");
    EXPECT_EQ(alert->str("user_data"), std::to_string(c->id));
    EXPECT_EQ(
        alert->str("text"),
        "GroupWise Messenger: all connection attempts have failed. The account stays offline.");
    EXPECT_EQ(c->attempts, 0);
    // Every user handle made for the attempts was given back.
    EXPECT_TRUE(eventually([] { return fake::live_handles() == 0; }));
    EXPECT_EQ(host.last("connectionUpdate")->str("status"), "offline");
    auto rec = alert->record<AlertRecord>();
    TestHost::invoke(rec.callback, "alert_destroy", nullptr, rec.user_data);
}

// Sorts the login errors into those worth a retry and those that put the account on hold. The pair
// with 53505 shows that the account's reconnect setting also counts: the same error is retried
// with 1 and held with 0.
TEST_F(Worker, LoginErrorsDecideBetweenRetryAndHold) {
    struct Case {
        int error;
        int reconnect;
        bool retried;
        bool unsupported_line;
    } cases[] = {
        {53505, 1, true, false},  {53506, 1, true, false},  {53505, 0, false, false},
        {53516, 1, false, false}, {53517, 1, false, false}, {53551, 1, false, false},
        {53577, 1, false, false}, {53579, 1, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.error);
        clear_engine();
        gw::reset_profiles_for_start();
        host.clear_calls();
        fake::World world;
        // Only the first login fails, so a retried case ends connected after two logins, and a
        // held case stays at one.
        world.login_results = {k.error};
        fake::install(world);
        account("demo", [&](gw::AccountProfile &a) {
            a.auto_connect = 1;
            a.reconnect = k.reconnect;
            a.reconnect_attempts = 2;
            a.reconnect_seconds = 1;
        });
        gw::start_worker();
        gw::ConnectionPtr c = connect("demo");
        ASSERT_TRUE(c);
        if (k.retried) {
            // The first retry follows at once and succeeds.
            ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
            EXPECT_EQ(fake::calls_of("NMLogin").size(), 2u);
            EXPECT_EQ(c->attempts, 1); // not reset by the login
        } else {
            ASSERT_TRUE(held_offline(c));
            EXPECT_EQ(fake::calls_of("NMLogin").size(), 1u);
            EXPECT_EQ(c->attempts, 0);
            // The line about the lost connection opens a retry cycle, so it must be missing when
            // there is none.
            EXPECT_EQ(count_prefix(lines(c->id), "GroupWise Messenger: the connection"), 0u);
        }
        auto l = lines(c->id);
        EXPECT_EQ(l.at(1), "The connection failed (error " + std::to_string(k.error) + ").");
        // For 53579 the user is told about the version and the retry is made nevertheless; the two
        // do not exclude each other.
        EXPECT_EQ(std::count(l.begin(), l.end(),
                             "The server does not accept this version of the client."),
                  k.unsupported_line ? 1 : 0);
    }
}

// A request of the user has to win over a retry that is already scheduled. The waiting time of an
// hour makes sure that no attempt falls into the test by chance.
TEST_F(Worker, DisconnectWhileARetryIsPendingKeepsItOffline) {
    fake::World world;
    world.login_results = {53506, 53506};
    fake::install(world);
    account("demo", [](gw::AccountProfile &a) {
        a.auto_connect = 1;
        a.reconnect_attempts = 5;
        a.reconnect_seconds = 3600;
    });
    gw::start_worker();
    gw::ConnectionPtr c = connect("demo");
    ASSERT_TRUE(c);
    // The first retry is immediate; the second one waits an hour.
    ASSERT_TRUE(eventually([&] { return fake::calls_of("NMLogin").size() == 2 && c->state == 0; }));
    // The second argument asks for the hold; with 0 the connection would count as lost and
    // reconnect by itself.
    gw::request_logout(*c, 1);
    ASSERT_TRUE(held_offline(c));
    EXPECT_EQ(fake::calls_of("NMLogin").size(), 2u);

    // Clearing hold with a fresh count starts a new cycle, whose first
    // attempt is made at once.
    gw::change_flags(*c, gw::FlagChange{.hold = 0, .attempts = 0});
    ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
    // The two failures were used up before, so this third login succeeds. It comes at once, though
    // the old cycle still had most of an hour to wait.
    EXPECT_EQ(fake::calls_of("NMLogin").size(), 3u);
}

TEST_F(Worker, CommandsQueuedWhileOfflineRunInOrderAfterTheNextLogin) {
    fake::World world;
    world.login_results = {53506};
    fake::install(world);
    std::mutex m;
    std::vector<std::string> executed;
    gw::set_command_observer([&](int, const std::string &command) {
        std::lock_guard<std::mutex> lock(m);
        executed.push_back(command);
    });
    account("demo", [](gw::AccountProfile &a) {
        a.reconnect_attempts = 3;
        a.reconnect_seconds = 3600;
    });
    gw::ConnectionPtr c = gw::create_connection("demo", std::nullopt, std::nullopt, std::nullopt);
    gw::queue_command(*c, "-1:5:isTyping");
    gw::queue_command(*c, "5:first");
    gw::queue_command(*c, "5:second:with colon");
    gw::start_worker();
    ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> lock(m);
        return executed.size() == 3;
    }));
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(executed,
              (std::vector<std::string>{"-1:5:isTyping", "5:first", "5:second:with colon"}));
    EXPECT_EQ(fake::calls_of("NMLogin").size(), 2u);
}

// The request only marks the connection; the worker then logs out, releases the user and frees it.
// An empty registry is therefore the sign that the service calls below have been made.
TEST_F(Worker, RemovalLogsOutAndFreesTheConnection) {
    fake::install({});
    account("demo", [](gw::AccountProfile &a) { a.auto_connect = 1; });
    gw::start_worker();
    gw::ConnectionPtr c = connect("demo");
    ASSERT_TRUE(c);
    ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
    gw::engine_request_remove_all();
    ASSERT_TRUE(eventually([] { return gw::engine_connections_empty(); }));
    EXPECT_EQ(fake::calls_of("NMLogout").size(), 1u);
    EXPECT_EQ(fake::calls_of("NMReleaseUser").size(), 1u);
    EXPECT_EQ(fake::live_handles(), 0);
    gw::stop_worker();
    EXPECT_FALSE(gw::worker_running());
}

TEST_F(Worker, AServiceThatFailsEverythingCrashesNothing) {
    fake::World world;
    world.failing = {"NMCreateUser",      "NMSetUserAgent",  "NMSetUserStatus", "NMGetUserID",
                     "NMGetUserFullName", "NMGetRootFolder", "NMLogout",        "NMReleaseUser"};
    fake::install(world);
    account("demo", [](gw::AccountProfile &a) { a.auto_connect = 1; });
    gw::start_worker();
    gw::ConnectionPtr c = connect("demo");
    ASSERT_TRUE(c);
    ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
    auto l = lines(c->id);
    EXPECT_NE(
        std::find(l.begin(), l.end(), "Your contact list could not be retrieved from the server."),
        l.end());
    gw::RegistryLock lock;
    EXPECT_FALSE(c->own_id);
    EXPECT_FALSE(c->own_full_name);
}

} // namespace
} // namespace enginetest
