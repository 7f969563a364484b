/*
 * Runs the plug-in inside the test process against a simulated messaging server, with a test host
 * in the place of the real application. Setup prepares the simulator before the plug-in is loaded
 * and started; teardown stops the plug-in, checks for leaked handles and unloads it. Requests are
 * built as host records and passed to the plug-in's medium callback, and their effects are read
 * back from the calls the host recorded. Because a worker does part of the job in the background,
 * the helpers poll or wait, and a host mark taken before a request keeps older calls from
 * matching.
 */
#include "conversation_fixture.h"

#include <thread>

#include "engine/service_library.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "plugin/lifecycle.h"
#include "settings/settings_file.h"
#include "simulator/nmsim_control.h"
#include "text/escape.h"

namespace convtest {

namespace {

using gw::testing::host_path;

int GW_CDECL plugin_main_in_process(char *event, void *data) {
    return gw::plugin_main_dispatch(event, data);
}

// The first call, without a buffer, only yields the length: for 40 characters the buffer gets 41,
// leaving room for the terminator. Returning through c_str() cuts the result at the first NUL.
std::string live_handle_report() {
    std::string report(static_cast<size_t>(NMSimLiveHandleReport(nullptr, 0)) + 1, '\0');
    NMSimLiveHandleReport(report.data(), static_cast<int>(report.size()));
    return report.c_str();
}

} // namespace

void Conversations::SetUp() {
    settings = std::make_unique<gw::testing::TempDir>("gwconv");
    ASSERT_EQ(NMSimReset(), 0);
    ASSERT_EQ(NMSimLoadDefaultWorld(), 0);
    // Peers act only when a test moves the clock.
    ASSERT_EQ(NMSimSetManualClock(1), 0);
    // The entry point and directories must be set before "load", so that the plug-in works on this
    // test's temporary settings from its first event.
    host.set_entry_points(nullptr, plugin_main_in_process);
    host.set_directories(settings->dir(), host_path(GW_LANGUAGE_DIR));
    host.call_main("load");
    host.call_main("start");
    ASSERT_TRUE(gw::service_library_bound());
}

// A test may call this itself to check the shutdown; the flag then turns the call from TearDown
// into a no-op.
void Conversations::stop_plugin() {
    if (stopped) return;
    stopped = true;
    // The host closes what is still open before it stops the plug-in.
    std::vector<int> windows;
    {
        // The window ids are copied under the lock and the windows closed after it is released, so
        // the conference list is not being walked while the close requests run.
        gw::RegistryLock lock;
        for (gw::ConferenceEntry *e : gw::conferences())
            windows.push_back(e->window_id);
    }
    for (int w : windows)
        close_window(w);
    host.pump(); // echoes nobody delivered yet
    host.call_main("stop");
    EXPECT_TRUE(gw::connections_empty());
    // The host discards its window menus, and with them their targets.
    for (const Call &c : host.calls("messageMenuAdd"))
        if (auto *t = static_cast<MenuTarget *>(c.ptr("menu.target"))) {
            // free_menu_tree takes an entry, not a bare target, so a temporary entry carries each
            // target to it. This comes before the handle count below.
            MenuEntry *holder = gw::new_menu_entry();
            holder->target = t;
            gw::free_menu_tree(holder);
        }
    EXPECT_EQ(NMSimLiveHandles(), 0) << live_handle_report();
    EXPECT_EQ(NMSimDoubleReleases(), 0);
    EXPECT_EQ(NMSimInvalidHandleUses(), 0);
}

void Conversations::TearDown() {
    stop_plugin();
    host.call_main("unload");
    NMSimReset();
}

gw::ConnectionPtr Conversations::connect(const std::string &user,
                                         const std::function<void(gw::AccountProfile &)> &set) {
    gw::AccountProfile *p = gw::find_or_create_profile(user);
    // `set` runs last, so it can override the defaults, and before the connection is created, so
    // the login already sees its changes.
    gw::with_profile(*p, [&](gw::AccountProfile &a) {
        a.password = user;
        a.server = "sim.example";
        a.port = "8300";
        if (set) set(a);
    });
    gw::ConnectionPtr c =
        gw::create_connection(user, user, std::string("sim.example"), std::string("8300"));
    // Expectations that do not abort are used here because ASSERT macros need a function returning
    // void; the connection is returned even after a failed login.
    EXPECT_TRUE(eventually([&] { return c->state.load() == 1; })) << user << " never came online";
    // The worker queues nothing more once it has posted its success line.
    EXPECT_TRUE(wait_line(c->id, -1, line("infoConnSucceed", {{"medium", "GroupWise Messenger"}})));
    settle();
    return c;
}

void Conversations::advance(int ms) {
    // Settling first delivers what is already queued before time moves; settling again delivers
    // what the new time made due.
    settle();
    NMSimAdvanceClock(ms);
    settle();
}

int Conversations::medium(const char *event, void *record) {
    return TestHost::invoke(&gw::medium_callback, event, record);
}

int Conversations::open_window(const gw::Connection &c, const std::string &contact) {
    uint64_t mark = host.mark();
    auto rec = gw::make_record<WindowRecord>();
    rec.medium = gw::medium_field();
    rec.connection_id = c.id;
    rec.name = const_cast<char *>(contact.c_str());
    medium("medium_windowRequest", &rec);
    // The window id comes from the menu the plug-in adds to the new window; if none arrives in
    // time, the result is -1.
    auto menu = wait("messageMenuAdd", {}, mark);
    return menu ? static_cast<int>(menu->num("window")) : -1;
}

void Conversations::send_html(const gw::Connection &c, int window_id, const std::string &html) {
    auto rec = gw::make_record<MessageRecord>();
    rec.medium = gw::medium_field();
    rec.connection_id = c.id;
    rec.text = const_cast<char *>(html.c_str());
    rec.window_id = window_id;
    medium("medium_messageSend", &rec);
}

void Conversations::typing(int window_id, bool on) {
    auto rec = gw::make_record<EditEventRecord>();
    rec.window_id = window_id;
    medium(on ? "edit_userIsTyping" : "edit_userIsNotTyping", &rec);
}

void Conversations::close_window(int window_id) {
    auto rec = gw::make_record<WindowRecord>();
    rec.medium = gw::medium_field();
    rec.window_id = window_id;
    medium("medium_windowClose", &rec);
}

std::optional<Call> Conversations::wait(const std::string &event,
                                        std::function<bool(const Call &)> pred, uint64_t after) {
    return host.wait_for(event, std::move(pred), gw::testing::kDefaultWait, after);
}

std::optional<Call> Conversations::wait_message(int conn, uint64_t after) {
    return wait(
        "messageReceive",
        [conn](const Call &c) {
            return c.num("conn") == conn && c.str("type") == "incoming_privateMessage";
        },
        after);
}

std::optional<Call> Conversations::wait_line(int conn, int window, const std::string &text,
                                             uint64_t after) {
    return wait(
        "messageReceive",
        [&](const Call &c) {
            if (c.num("conn") != conn || c.str("type") != "information_standard") return false;
            // The status window is recognised by its name, not by an id, so -1 never gets compared
            // with a window number.
            bool place =
                window == -1 ? c.str("window_name") == "status" : c.num("window") == window;
            return place && c.str("text") == text;
        },
        after);
}

// Takes what has been recorded so far without waiting, so settle first if lines may still be on
// their way.
std::vector<std::string> Conversations::lines(int conn, int window) const {
    std::vector<std::string> out;
    for (const Call &c : host.calls("messageReceive")) {
        if (c.num("conn") != conn || c.str("type") != "information_standard") continue;
        if (window == -1 ? c.str("window_name") != "status" : c.num("window") != window) continue;
        out.push_back(c.str("text"));
    }
    return out;
}

bool Conversations::eventually(const std::function<bool()> &cond,
                               std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it runs at least once even with a zero timeout,
    // and once more after the sleep in which the deadline passes.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Conversations::settle() { EXPECT_EQ(NMSimWaitIdle(20000), 0); }

std::string Conversations::line(const char *key, gw::TextParams params) {
    // Escaping comes after the parameters are filled in, so a "<" inside a parameter value is
    // escaped too.
    return gw::html_escape(gw::FormatText(key, params));
}

std::vector<std::string> Conversations::echoes() const {
    std::vector<std::string> out;
    for (const Call &c : host.calls("pluginExternalSend"))
        out.push_back(c.str("data"));
    return out;
}

bool Conversations::wait_for_echoes(size_t count) {
    return host.wait_for_count("pluginExternalSend", count);
}

} // namespace convtest
