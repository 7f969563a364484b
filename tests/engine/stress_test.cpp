// Several seconds of everything at once: the worker logs two accounts in and
// out as the host's thread changes their flags and queues commands, while
// the simulated server's peers change presence and send messages. Meant for
// the sanitizers. Afterwards the server must have received every message the
// host queued exactly once and in the order queued (unless the plug-in told
// the user it could not be sent), and after "stop" no handle of the
// simulator may be left.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/command_strings.h"
#include "engine/engine.h"
#include "engine/queue_command.h"
#include "engine/registry.h"
#include "simulated_fixture.h"
#include "simulator/nmsim_control.h"
#include "tests/support/server_state.h"

namespace enginetest {
namespace {

// The host owns the menu targets of message windows and the tray alerts and
// hands them back ("menu-destroy", "alert_destroy"); this host keeps them
// and gives them back at the end.
class Stress : public SimulatedFixture {
  protected:
    void SetUp() override {
        SimulatedFixture::SetUp();
        host.on("messageMenuAdd", [this](const Call &, void *record) -> std::optional<int> {
            std::lock_guard<std::mutex> lock(targets_mutex_);
            targets_.push_back(static_cast<WindowMenuRecord *>(record)->menu->target);
            return std::nullopt;
        });
        host.on("systraySetAlert", [this](const Call &, void *record) -> std::optional<int> {
            std::lock_guard<std::mutex> lock(targets_mutex_);
            alerts_.push_back(*static_cast<AlertRecord *>(record));
            return std::nullopt;
        });
    }
    void TearDown() override {
        SimulatedFixture::TearDown();
        std::lock_guard<std::mutex> lock(targets_mutex_);
        for (MenuTarget *t : targets_) {
            MenuEntry *holder = gw::new_menu_entry();
            holder->target = t;
            gw::free_menu_tree(holder);
        }
        for (const AlertRecord &a : alerts_)
            TestHost::invoke(a.callback, "alert_destroy", nullptr, a.user_data);
    }
    std::mutex targets_mutex_;
    std::vector<MenuTarget *> targets_;
    std::vector<AlertRecord> alerts_;
};

// The message of number `n`, with a colon in its text (only the first colon
// of a command ends its code) and a marker that no other number contains.
std::string marker(int n) {
    // Built by appending: the optimiser's overlap warning misfires on
    // "literal" + std::to_string(n) at -O3.
    std::string m = "m";
    m += std::to_string(n);
    m += 'x';
    return m;
}
std::string numbered_message(int n) { return "{\\rtf1 hi: there " + marker(n) + "}"; }

// The number of a numbered message arrived whole; 0 for any other text.
int number_of(const std::string &text) {
    size_t at = text.find(" m");
    int n = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 2);
    return text == numbered_message(n) ? n : 0;
}

// The numbered messages the server stored as sent by `user`, in the order
// they arrived. The window moves from conference to conference as sessions
// end and peers write in new ones (and back), so the order is the server's
// own over every conference, not one conference's after another's.
std::vector<int> server_messages_from(const std::string &user) {
    std::string text = gw_test::server_state_text();
    nlohmann::json state = nlohmann::json::parse(text);
    std::vector<std::pair<uint64_t, int>> arrived; // server-wide order, number
    for (const auto &conference : state["conferences"])
        for (const auto &m : conference["messages"])
            if (m["from"] == user)
                arrived.emplace_back(m["sequence"].get<uint64_t>(), number_of(m["text"]));
    std::sort(arrived.begin(), arrived.end());
    std::vector<int> numbers;
    for (const auto &[sequence, number] : arrived)
        numbers.push_back(number);
    return numbers;
}

TEST_F(Stress, WorkerEventsAndHostThreadTogether) {
    for (const char *user : {"demo", "demo2"}) {
        account(user, [&](gw::AccountProfile &a) {
            a.password = user;
            a.auto_connect = 1;
            a.reconnect = 1;
            a.reconnect_attempts = 3;
            a.reconnect_seconds = 1;
            a.section = "Shared";
        });
    }
    gw::start_worker();
    ASSERT_TRUE(online("demo"));
    ASSERT_TRUE(online("demo2"));

    // Each user sends his numbered messages into one window, the one with
    // bob, for the whole run.
    std::map<int, int> window;       // connection id -> window with bob
    std::map<int, std::string> user; // connection id -> user id
    std::map<int, int> queued;       // connection id -> messages queued
    for (const char *name : {"demo", "demo2"}) {
        ASSERT_EQ(NMSimPeerSend("bob", name, "{\\rtf1\\ansi hello}", nullptr), 0);
        gw::ConnectionPtr c = gw::find_connection_by_user(name);
        ASSERT_TRUE(c);
        user[c->id] = name;
        ASSERT_TRUE(eventually([&] {
            gw::RegistryLock lock;
            for (gw::ConferenceEntry *e : gw::conferences())
                if (e->connection_id == c->id && e->peer_name == "bob")
                    window[c->id] = e->window_id;
            return window.count(c->id) == 1;
        }));
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    std::atomic<bool> done{false};
    std::atomic<int> peer_actions{0};

    // The server side: presence changes and messages from the peers.
    std::thread peers([&] {
        std::mt19937 rng(7);
        const int statuses[] = {0, 2, 3, 4, 5};
        const char *names[] = {"bob", "carol", "dave"};
        while (!done) {
            const char *peer = names[rng() % 3];
            if (rng() % 3 == 0)
                NMSimPeerSend(peer, (rng() % 2) ? "demo" : "demo2", "{\\rtf1\\ansi hello}",
                              nullptr);
            else
                NMSimPeerSetStatus(peer, statuses[rng() % 5], (rng() % 2) ? "busy busy" : nullptr,
                                   nullptr);
            ++peer_actions;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    // The host's thread: commands, flag changes and look-ups.
    std::mt19937 rng(11);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        for (const gw::ConnectionPtr &c : gw::connections()) {
            {
                gw::RegistryLock lock;
                (void)gw::find_contact(*c, "bob", "Shared");
                (void)gw::find_section_contact("carol", "shared");
            }
            switch (rng() % 6) {
            case 0:
                // Spread over the run, so that messages meet logouts; the
                // server keeps the latest 200 messages of a conference.
                if (queued[c->id] < 150 && queued[c->id] * 12 < rounds)
                    gw::queue_command(c->id, std::to_string(window[c->id]) + ":" +
                                                 numbered_message(++queued[c->id]));
                break;
            case 1:
                gw::queue_command(c->id, "-1:" + std::to_string(window[c->id]) + ":isTyping");
                break;
            case 2:
                gw::queue_command(*c,
                                  "-7:" + gw::escape_field("Bob") + ":" + gw::escape_field("bob"));
                break;
            case 3:
                if (rng() % 8 == 0) gw::request_logout(*c, 0); // lost: reconnects by itself
                break;
            case 4:
                if (rng() % 8 == 0) gw::request_logout(*c, 1); // held offline ...
                break;
            default:
                if (c->state == -1 && c->hold == 1) // ... until the user connects again
                    gw::change_flags(*c, gw::FlagChange{.hold = 0, .attempts = 0});
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
    peers.join();
    EXPECT_GT(rounds, 10);
    EXPECT_GT(peer_actions.load(), 10);

    // Every connection back online with its queue run.
    for (const gw::ConnectionPtr &c : gw::connections())
        if (c->hold == 1) gw::change_flags(*c, gw::FlagChange{.hold = 0, .attempts = 0});
    ASSERT_TRUE(eventually([] {
        for (const gw::ConnectionPtr &c : gw::connections())
            if (c->state != 1 || !c->queue.empty()) return false;
        return true;
    }));
    ASSERT_EQ(NMSimWaitIdle(20000), 0);

    for (const auto &[id, name] : user) {
        SCOPED_TRACE(name);
        EXPECT_GT(queued[id], 0);
        std::vector<std::string> reported = lines(id, window[id]);
        for (const std::string &line : lines(id))
            reported.push_back(line);
        auto told_unsent = [&](int n) {
            for (const std::string &line : reported)
                if (line.find(marker(n)) != std::string::npos) return true;
            return false;
        };
        // What the server got is what was queued, once each and in order,
        // less the messages the user was told of.
        std::vector<int> expected;
        for (int n = 1; n <= queued[id]; ++n)
            if (!told_unsent(n)) expected.push_back(n);
        // An empty queue may still have its last command on the way: the
        // worker took it and is sending it.
        eventually([&] { return server_messages_from(name).size() >= expected.size(); });
        EXPECT_EQ(server_messages_from(name), expected);
        EXPECT_GE(expected.size() * 2, static_cast<size_t>(queued[id])) << "mostly unsent";
    }

    stop_like_the_frame();
    EXPECT_EQ(NMSimWaitIdle(20000), 0);
    EXPECT_EQ(NMSimLiveHandles(), 0);
    EXPECT_EQ(NMSimDoubleReleases(), 0);
    EXPECT_EQ(NMSimInvalidHandleUses(), 0);
}

} // namespace
} // namespace enginetest
