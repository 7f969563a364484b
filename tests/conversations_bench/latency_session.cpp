#include "latency_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/registry.h"
#include "engine/service_library.h"
#include "host/temp_dir.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "plugin/lifecycle.h"
#include "settings/settings_file.h"
#include "simulator/nmsim_control.h"

namespace gw_bench {
namespace {

using Clock = std::chrono::steady_clock;
using gw::testing::Call;
using gw::testing::TestHost;

std::atomic<long long> g_sent_at{0};     // ns when NMSendMessage was entered
std::atomic<long long> g_event_at{0};    // ns when the 108 handler first asked the service
std::atomic<long long> g_received_at{0}; // ns when "messageReceive" reached the host
decltype(&::NMSendMessage) g_real_send = nullptr;
decltype(&::NMGetEventMessage) g_real_event_message = nullptr;

long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The bench's thread sleeps while it waits, so that it takes no processor
// from the threads it measures; the times are taken where things happen.
std::mutex g_seen_mutex;
std::condition_variable g_seen;

void note(std::atomic<long long> &at) {
    {
        std::lock_guard<std::mutex> lock(g_seen_mutex);
        at.store(now_ns());
    }
    g_seen.notify_all();
}

NMERR NM_CALL timed_send(NMMESSAGE message) {
    note(g_sent_at);
    return g_real_send(message);
}

// The first call the plug-in makes for an incoming message: the event has arrived.
NMERR NM_CALL timed_event_message(NMEVENT event, NMMESSAGE *message) {
    long long expected = 0;
    g_event_at.compare_exchange_strong(expected, now_ns());
    return g_real_event_message(event, message);
}

int GW_CDECL plugin_main_in_process(char *event, void *data) {
    return gw::plugin_main_dispatch(event, data);
}

bool wait_until(const std::function<bool()> &cond) {
    std::unique_lock<std::mutex> lock(g_seen_mutex);
    return g_seen.wait_for(lock, std::chrono::seconds(20), cond);
}

gw::ConnectionPtr connect(const std::string &user) {
    gw::AccountProfile *p = gw::find_or_create_profile(user);
    gw::with_profile(*p, [&](gw::AccountProfile &a) {
        a.password = user;
        a.server = "sim.example";
        a.port = "8300";
    });
    gw::ConnectionPtr c =
        gw::create_connection(user, user, std::string("sim.example"), std::string("8300"));
    // Nothing signals the login: looked at every millisecond.
    auto end = Clock::now() + std::chrono::seconds(20);
    while (c->state.load() != 1 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return c;
}

} // namespace

struct LatencySession::State {
    gw::testing::TempDir settings{"gwbench"};
    TestHost host;
    gw::ServiceApi api{};
    bool bound = false;
    gw::ConnectionPtr demo, demo2;
    int window = -1;
    std::string html =
        "<HTML><BODY><B>Hello</B> <FONT COLOR=\"#FF0000\">there</FONT></BODY></HTML>";
};

LatencySession::LatencySession() : state_(new State) {
    State &s = *state_;
    NMSimReset();
    NMSimLoadDefaultWorld();
    NMSimSetManualClock(1);
    NMSimSetCallLogging(0);
    s.host.set_entry_points(nullptr, plugin_main_in_process);
    s.host.set_directories(s.settings.dir(), gw::testing::host_path(GW_LANGUAGE_DIR));
    s.host.call_main("load");
    s.host.call_main("start");
    if (!gw::service_library_bound()) {
        std::fprintf(stderr, "the simulated service is not beside this program\n");
        return;
    }
    s.bound = true;
    s.api = gw::nm();
    g_real_send = s.api.NMSendMessage;
    s.api.NMSendMessage = timed_send;
    g_real_event_message = s.api.NMGetEventMessage;
    s.api.NMGetEventMessage = timed_event_message;
    gw::set_service_api(&s.api);

    s.demo = connect("demo");
    s.demo2 = connect("demo2");
    if (s.demo->state.load() != 1 || s.demo2->state.load() != 1) {
        std::fprintf(stderr, "demo or demo2 did not log in\n");
        return;
    }
    int demo_id = s.demo->id;
    s.host.on("messageReceive", [demo_id](const Call &c, void *) -> std::optional<int> {
        if (c.num("conn") == demo_id && c.str("type") == "incoming_privateMessage")
            note(g_received_at);
        return std::nullopt;
    });
    auto window_rec = gw::make_record<WindowRecord>();
    window_rec.connection_id = s.demo->id;
    window_rec.name = const_cast<char *>("demo2");
    TestHost::invoke(&gw::medium_callback, "medium_windowRequest", &window_rec);
    auto menu = s.host.last("messageMenuAdd");
    s.window = menu ? static_cast<int>(menu->num("window")) : -1;
    if (s.window < 0) std::fprintf(stderr, "the plug-in opened no window for demo2\n");
}

LatencySession::~LatencySession() {
    State &s = *state_;
    if (s.bound) gw::set_service_api(nullptr);
    s.host.call_main("stop");
    s.host.call_main("unload");
    NMSimReset();
}

bool LatencySession::ready() const { return state_->window >= 0; }

std::optional<LatencySession::Send> LatencySession::send() {
    State &s = *state_;
    // Let the worker fall asleep in its wait before the message.
    std::this_thread::sleep_for(kWorkerIdle);
    g_sent_at.store(0);
    auto rec = gw::make_record<MessageRecord>();
    rec.connection_id = s.demo->id;
    rec.window_id = s.window;
    rec.text = s.html.data();
    long long start = now_ns();
    TestHost::invoke(&gw::medium_callback, "medium_messageSend", &rec);
    long long queued = now_ns();
    if (!wait_until([] { return g_sent_at.load() != 0; })) return std::nullopt;
    Send sent{(g_sent_at.load() - start) / 1000.0, (queued - start) / 1000.0};
    NMSimWaitIdle(20000);
    return sent;
}

std::optional<double> LatencySession::receive() {
    std::this_thread::sleep_for(kWorkerIdle);
    g_received_at.store(0);
    g_event_at.store(0);
    NMSimPeerSend("alice", "demo", "{\\rtf1\\ansi {\\b Hi} back}", nullptr);
    if (!wait_until([] { return g_received_at.load() != 0; })) return std::nullopt;
    double us = (g_received_at.load() - g_event_at.load()) / 1000.0;
    NMSimWaitIdle(20000);
    return us;
}

Spread spread(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    // The smallest sample with at least `percent` of them at or below it.
    auto at = [&](size_t percent) { return us[(us.size() * percent + 99) / 100 - 1]; };
    return {us.size(), us[us.size() / 2], at(90), at(99), us.back()};
}

} // namespace gw_bench
