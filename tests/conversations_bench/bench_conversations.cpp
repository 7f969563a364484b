// Message latency through the plug-in, with the worker idle between
// messages. Prints the median and the 99th percentile of each path.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/registry.h"
#include "engine/service_library.h"
#include "host/temp_dir.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "plugin/lifecycle.h"
#include "settings/settings_file.h"
#include "simulator/nmsim_control.h"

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

using gw::testing::host_path;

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

void report(const char *what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double median = us[us.size() / 2];
    double p90 = us[std::min(us.size() - 1, us.size() * 90 / 100)];
    double p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    std::printf("%-38s n=%zu  median %7.1f us  p90 %7.1f us  p99 %7.1f us  max %7.1f us\n", what,
                us.size(), median, p90, p99, us.back());
}

} // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    gw::testing::TempDir settings("gwbench");
    TestHost host;
    NMSimReset();
    NMSimLoadDefaultWorld();
    NMSimSetManualClock(1);
    NMSimSetCallLogging(0);
    host.set_entry_points(nullptr, plugin_main_in_process);
    host.set_directories(settings.dir(), host_path(GW_LANGUAGE_DIR));
    host.call_main("load");
    host.call_main("start");
    if (!gw::service_library_bound()) {
        std::fprintf(stderr, "the simulated service is not beside this program\n");
        return 1;
    }
    gw::ServiceApi api = gw::nm();
    g_real_send = api.NMSendMessage;
    api.NMSendMessage = timed_send;
    g_real_event_message = api.NMGetEventMessage;
    api.NMGetEventMessage = timed_event_message;
    gw::set_service_api(&api);

    gw::ConnectionPtr demo = connect("demo");
    gw::ConnectionPtr demo2 = connect("demo2");
    host.on("messageReceive", [&](const Call &c, void *) -> std::optional<int> {
        if (c.num("conn") == demo->id && c.str("type") == "incoming_privateMessage")
            note(g_received_at);
        return std::nullopt;
    });
    auto window_rec = gw::make_record<WindowRecord>();
    window_rec.connection_id = demo->id;
    window_rec.name = const_cast<char *>("demo2");
    TestHost::invoke(&gw::medium_callback, "medium_windowRequest", &window_rec);
    auto menu = host.last("messageMenuAdd");
    int window = menu ? static_cast<int>(menu->num("window")) : -1;

    std::string html =
        "<HTML><BODY><B>Hello</B> <FONT COLOR=\"#FF0000\">there</FONT></BODY></HTML>";
    std::vector<double> send_us, receive_us, queue_us;
    for (int i = 0; i < rounds; ++i) {
        // Let the worker fall asleep in its poll before the next message.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        g_sent_at.store(0);
        auto rec = gw::make_record<MessageRecord>();
        rec.connection_id = demo->id;
        rec.window_id = window;
        rec.text = html.data();
        long long start = now_ns();
        TestHost::invoke(&gw::medium_callback, "medium_messageSend", &rec);
        long long queued = now_ns();
        if (!wait_until([] { return g_sent_at.load() != 0; })) break;
        send_us.push_back((g_sent_at.load() - start) / 1000.0);
        queue_us.push_back((queued - start) / 1000.0);
        NMSimWaitIdle(20000);

        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        g_received_at.store(0);
        g_event_at.store(0);
        NMSimPeerSend("alice", "demo", "{\\rtf1\\ansi {\\b Hi} back}", nullptr);
        if (!wait_until([] { return g_received_at.load() != 0; })) break;
        receive_us.push_back((g_received_at.load() - g_event_at.load()) / 1000.0);
        NMSimWaitIdle(20000);
    }

    if (!send_us.empty()) report("medium_messageSend -> NMSendMessage", send_us);
    if (!receive_us.empty()) report("event 108 -> messageReceive", receive_us);
    if (!queue_us.empty()) report("  of which the request itself", queue_us);

    gw::set_service_api(nullptr);
    host.call_main("stop");
    host.call_main("unload");
    NMSimReset();
    return send_us.empty() || receive_us.empty() ? 1 : 0;
}
