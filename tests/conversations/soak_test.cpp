// A soak: the host's thread sends numbered messages and other requests while
// the simulated service fails calls at random, drops the connection and
// floods the plug-in with events, so that the worker and the service
// library's event thread run against it the whole time. Afterwards every
// message must have reached its partner once and in order, or have been
// reported as not sent, and "stop" must leave no service handle.
//
// GW_SOAK_SECONDS sets how long the storm lasts (default 6), GW_SOAK_SEED the
// seed of its choices (default: a fresh one, printed with every failure).
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "engine/nmenv1.h"
#include "hostapi/host_api.h"
#include "simulator/nmsim_control.h"

namespace convtest {
namespace {

unsigned env_number(const char *name, unsigned fallback) {
    const char *text = std::getenv(name);
    if (!text || !*text) return fallback;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// The calls of the simulator's log (its latest lines) that were refused for
// a handle that is not live.
std::string invalid_uses_in_call_log() {
    std::string log(static_cast<size_t>(NMSimCallLog(nullptr, 0)) + 1, '\0');
    NMSimCallLog(log.data(), static_cast<int>(log.size()));
    std::string out;
    size_t start = 0;
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view call(log.data() + start, end - start);
        if (call.find("= " + std::to_string(NMSIM_ERR_INVALID_HANDLE)) != std::string_view::npos)
            out.append(call).append("\n");
    }
    return out;
}

std::string numbered(int n) { return "msg m" + std::to_string(n) + "."; }

// What the host saw, gathered as the calls come in (on any thread).
struct Ledger {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> received;          // numbers that reached demo2, in order
    std::vector<int> reported;          // numbers reported as not sent
    std::vector<int> extra_windows;     // demo's windows other than the one tested
    std::map<std::string, int> reports; // report line -> number, filled before the storm
    int demo = 0, demo2 = 0, window = 0;

    void take(const Call &c) {
        static const std::regex number("m([0-9]+)\\.");
        std::lock_guard<std::mutex> lock(mutex);
        if (c.event == "messageReceive") {
            std::string type = c.str("type"), text = c.str("text");
            if (c.num("conn") == demo2 && type == "incoming_privateMessage") {
                for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end;
                     ++it)
                    received.push_back(std::stoi((*it)[1]));
            } else if (c.num("conn") == demo && type == "information_standard") {
                auto found = reports.find(text);
                if (found != reports.end()) reported.push_back(found->second);
            }
        } else if (c.event == "messageMenuAdd" && c.num("conn") == demo &&
                   c.num("window") != window) {
            extra_windows.push_back(static_cast<int>(c.num("window")));
        }
        changed.notify_all();
    }
};

// Service calls that may fail at random; a message whose send fails twice
// is reported, any other failure only delays it.
const char *const kFallible[] = {"NMSendMessage",      "NMSendMessage",
                                 "NMCreateMessage",    "NMSetMessageText",
                                 "NMCreateConference", "NMAddConferenceRecipient",
                                 "NMSendTyping",       "NMLogin",
                                 "NMGetContactStatus"};

// Messages the host's thread lets be on their way at once.
constexpr int kInFlight = 12;

class Soak : public Conversations {
  protected:
    Ledger ledger;
};

TEST_F(Soak, MessagesSurviveFailuresDropsAndEventStorms) {
    const unsigned seed = env_number("GW_SOAK_SEED", std::random_device{}());
    const unsigned seconds = env_number("GW_SOAK_SECONDS", 6);
    SCOPED_TRACE("soak seed " + std::to_string(seed) + " (GW_SOAK_SEED=" + std::to_string(seed) +
                 " draws the same choices)");
    std::mt19937 rng(seed);
    auto chance = [&](unsigned in) { return rng() % in == 0; };

    gw::ConnectionPtr demo = connect("demo", [](gw::AccountProfile &a) {
        a.reconnect = 1;
        a.reconnect_attempts = 1000000;
        a.reconnect_seconds = 0;
    });
    gw::ConnectionPtr demo2 = connect("demo2");
    int window = open_window(*demo, "demo2");
    ASSERT_GT(window, 0);
    settle();
    {
        std::lock_guard<std::mutex> lock(ledger.mutex);
        ledger.demo = demo->id;
        ledger.demo2 = demo2->id;
        ledger.window = window;
    }
    host.set_listener([this](const Call &c) { ledger.take(c); });

    int sent = 0, drops = 0, faults = 0, storms = 0;
    std::string trail; // what the host's thread did, for a failure's message
    auto send_next = [&] {
        ++sent;
        {
            std::lock_guard<std::mutex> lock(ledger.mutex);
            ledger.reports[line("infoMessageNotSent", {{"text", numbered(sent)}})] = sent;
        }
        send_html(*demo, window, "<HTML><BODY>" + numbered(sent) + "</BODY></HTML>");
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool stuck = false;
    while (!stuck && std::chrono::steady_clock::now() < deadline) {
        switch (rng() % 10) {
        case 0: // a call of the service fails once or twice
        {
            const char *function = kFallible[rng() % std::size(kFallible)];
            int count = 1 + static_cast<int>(rng() % 2);
            NMSimFailNext(function, NMSIM_ERR_BAD_PARM, count);
            trail += " fail:" + std::string(function) + "x" + std::to_string(count);
            ++faults;
        } break;
        case 1: // the network goes
            if (chance(4) && NMSimIsLoggedIn("demo")) {
                NMSimDropConnection("demo");
                trail += " drop";
                ++drops;
            }
            break;
        case 2: { // an event storm from the peers, once the last one has passed
            if (NMSimWaitIdle(0) != 0) break;
            ++storms;
            trail += " storm";
            for (int k = 0, n = 5 + static_cast<int>(rng() % 40); k < n; ++k) {
                const char *peer = (rng() % 2) ? "bob" : "carol";
                switch (rng() % 5) {
                case 0:
                    NMSimPeerSend(peer, "demo", "{\\rtf1\\ansi storm}", nullptr);
                    break;
                case 1:
                    NMSimPeerSetStatus(peer, 2 + static_cast<int>(rng() % 4), "around", nullptr);
                    break;
                case 2:
                    NMSimInjectEvent("demo", NMEVT_TYPING + rng() % 2, nullptr, peer, 0, nullptr);
                    break;
                case 3:
                    NMSimInjectEvent("demo", NMEVT_STATUS_CHANGE, nullptr, peer, 0, nullptr);
                    break;
                default: // a type nobody handles, with the high bits some servers set
                    NMSimInjectEvent("demo", 0x80010000u | (200 + rng() % 50), nullptr, peer, 0,
                                     "{\\rtf1 ?}");
                    break;
                }
            }
            break;
        }
        case 3: // typing in the tested window
            typing(window, rng() % 2);
            break;
        case 4: { // another window opened or closed
            // An opening creates its conference on the host's thread with
            // the user handle, which the worker releases at every drop.
            int close = 0;
            {
                std::lock_guard<std::mutex> lock(ledger.mutex);
                if (!ledger.extra_windows.empty() && rng() % 2) {
                    close = ledger.extra_windows.back();
                    ledger.extra_windows.pop_back();
                }
            }
            if (close) {
                close_window(close);
                trail += " close";
            } else {
                auto rec = gw::make_record<WindowRecord>();
                rec.medium = gw::medium_field();
                rec.connection_id = demo->id;
                rec.name = const_cast<char *>((rng() % 2) ? "bob" : "carol");
                medium("medium_windowRequest", &rec);
                trail += " open";
            }
            break;
        }
        default: {
            // As a user would, the host's thread waits while many of its
            // messages are still on their way.
            std::unique_lock<std::mutex> lock(ledger.mutex);
            bool moving = ledger.changed.wait_for(lock, std::chrono::seconds(20), [&] {
                return sent - static_cast<int>(ledger.received.size() + ledger.reported.size()) <
                       kInFlight;
            });
            lock.unlock();
            if (!moving) {
                ADD_FAILURE() << "messages stopped moving after m" << sent;
                stuck = true;
                break;
            }
            send_next();
            trail += " m" + std::to_string(sent);
            break;
        }
        }
        host.pump(); // invitations the worker asked the host to hand back
    }
    NMSimClearFaults();

    // Every message is accounted for, one way or the other.
    std::unique_lock<std::mutex> lock(ledger.mutex);
    bool complete = ledger.changed.wait_for(lock, std::chrono::seconds(120), [&] {
        return static_cast<int>(ledger.received.size() + ledger.reported.size()) >= sent;
    });
    std::vector<int> received = ledger.received, reported = ledger.reported;
    lock.unlock();
    std::cout << "soak seed " << seed << ": " << sent << " messages, " << reported.size()
              << " reported, " << drops << " drops, " << faults << " faults, " << storms
              << " storms\n";
    EXPECT_TRUE(complete) << received.size() << " received and " << reported.size()
                          << " reported of " << sent << "; queue " << demo->queue.size()
                          << "; sent to demo2 " << NMSimMessageCount("demo2") << "; state "
                          << demo->state.load() << " logged in " << NMSimIsLoggedIn("demo") << "\n"
                          << ::testing::PrintToString(lines(demo->id, -1)) << "\n"
                          << ::testing::PrintToString(received) << "\n"
                          << ::testing::PrintToString(reported) << "\n"
                          << trail.substr(trail.size() > 4000 ? trail.size() - 4000 : 0);

    // The first fault found is enough to tell.
    std::set<int> seen;
    std::string fault;
    for (size_t i = 0; i < received.size() && fault.empty(); ++i) {
        if (!seen.insert(received[i]).second)
            fault = "m" + std::to_string(received[i]) + " twice";
        else if (i > 0 && received[i - 1] > received[i])
            fault =
                "m" + std::to_string(received[i]) + " after m" + std::to_string(received[i - 1]);
    }
    for (size_t i = 0; i < reported.size() && fault.empty(); ++i)
        if (!seen.insert(reported[i]).second)
            fault = "m" + std::to_string(reported[i]) + " reported and sent, or reported twice";
    EXPECT_EQ(fault, "");
    EXPECT_EQ(static_cast<int>(seen.size()), sent);
    EXPECT_LT(reported.size() * 2, static_cast<size_t>(sent) + 1) << "most messages go";

    host.set_listener({});
    settle();
    EXPECT_EQ(NMSimInvalidHandleUses(), 0) << invalid_uses_in_call_log();
    stop_plugin(); // checks that no service handle is left
}

} // namespace
} // namespace convtest
