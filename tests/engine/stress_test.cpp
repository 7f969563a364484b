// Several seconds of everything at once: the worker logs two accounts in and
// out as the host's thread changes their flags and queues commands, while
// the simulated server's peers change presence and send messages. Meant for
// the sanitizers; afterwards no handle of the simulator may be left.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "engine/command_strings.h"
#include "engine/engine.h"
#include "engine/queue_command.h"
#include "engine/registry.h"
#include "simulated_fixture.h"
#include "simulator/nmsim_control.h"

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
            int window = -1;
            {
                gw::RegistryLock lock;
                for (gw::ConferenceEntry *e : gw::conferences())
                    if (e->connection_id == c->id) window = e->window_id;
                (void)gw::find_contact(*c, "bob", "Shared");
                (void)gw::find_section_contact("carol", "shared");
            }
            switch (rng() % 6) {
            case 0:
                gw::queue_command(c->id, std::to_string(window) + ":{\\rtf1 hi: there}");
                break;
            case 1:
                gw::queue_command(c->id, "-1:" + std::to_string(window) + ":isTyping");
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
    // The teardown runs the frame's stop and checks that no handle is left.
}

} // namespace
} // namespace enginetest
