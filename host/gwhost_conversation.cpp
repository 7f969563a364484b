// The reference host's conversation commands (open a window, send, type,
// close) and the demo's scripted conversation. They reach the plug-in the
// way a host does: through the medium callback it registered with "mediumAdd".
#include "host/gwhost_conversation.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "host/gwhost_session.h"

namespace gw::gwhost {

namespace {

// The medium name put into each window and message record built below. Those records hold plain
// char pointers, hence the const_cast where it is assigned.
constexpr char kMedium[] = "NOVELL";

// Looks the callback up in the latest recorded "mediumAdd" at each use instead of keeping a copy,
// so a later registration takes effect by itself. Gives null while none is recorded.
plugin_callback_fn medium_callback_of(Session &s) {
    auto added = s.host().last("mediumAdd");
    return added ? added->record<MediumRecord>().callback : nullptr;
}

// With no medium registered this prints a notice and returns 0. The callers here ignore the
// result, so open_window still goes on to its wait in that case.
int call_medium(Session &s, const char *event, void *record) {
    plugin_callback_fn fn = medium_callback_of(s);
    if (!fn) {
        s.printer().line("gwhost: the plug-in has no medium registered");
        return 0;
    }
    return testing::TestHost::invoke(fn, event, record);
}

// Puts one space between the words from index `first` on: {"0", "7", "Hi", "there"} with first 2
// gives "Hi there". A `first` at or past the end gives an empty string.
std::string join_from(const std::vector<std::string> &words, size_t first) {
    std::string out;
    for (size_t i = first; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

} // namespace

int open_window(Session &s, int connection_id, const std::string &contact) {
    // Taken before the request, so that a menu added while the callback is still running counts,
    // and one from an earlier window does not.
    uint64_t mark = s.host().mark();
    // The record needs a writable pointer, which the const argument cannot give. This copy lives
    // until the function returns, so it outlasts the callback and the wait.
    std::string name = contact;
    WindowRecord rec{};
    rec.record_size = sizeof rec;
    rec.medium = const_cast<char *>(kMedium);
    rec.connection_id = connection_id;
    rec.name = name.data();
    call_medium(s, "medium_windowRequest", &rec);
    // The window is ready for messages once its menus are in.
    auto menu = s.host().wait_for("messageMenuAdd", {}, std::chrono::seconds(5), mark);
    // No menu within the five seconds gives -1, which run_demo_conversation takes as the sign not
    // to send.
    return menu ? static_cast<int>(menu->num("window")) : -1;
}

void send_html(Session &s, int connection_id, int window_id, const std::string &html) {
    // A local copy for the same reason as the name in open_window; it lives only as long as this
    // call.
    std::string text = html;
    MessageRecord rec{};
    rec.record_size = sizeof rec;
    rec.medium = const_cast<char *>(kMedium);
    rec.connection_id = connection_id;
    rec.text = text.data();
    rec.window_id = window_id;
    call_medium(s, "medium_messageSend", &rec);
}

void add_conversation_commands(Session &s) {
    s.add_command({"open", "CONNECTION CONTACT", "opens a message window with a contact",
                   [](Session &session, const std::vector<std::string> &args) {
                       // Both words are read without a check here, so the handler relies on two
                       // being present, the count given at the end of this entry.
                       int window = open_window(session, std::atoi(args[0].c_str()), args[1]);
                       session.printer().line("gwhost: window " + std::to_string(window));
                       return true;
                   },
                   2});
    s.add_command({"send", "CONNECTION WINDOW HTML...", "sends a message into a window",
                   [](Session &session, const std::vector<std::string> &args) {
                       // Everything after the two ids is the message: "send 0 7 Hi <b>you</b>"
                       // sends "Hi <b>you</b>" into window 7.
                       send_html(session, std::atoi(args[0].c_str()), std::atoi(args[1].c_str()),
                                 join_from(args, 2));
                       return true;
                   },
                   3});
    s.add_command({"type", "WINDOW on|off", "tells the plug-in the user types, or stopped",
                   [](Session &session, const std::vector<std::string> &args) {
                       EditEventRecord rec{};
                       rec.record_size = sizeof rec;
                       rec.window_id = std::atoi(args[0].c_str());
                       // Any second word other than "on" is reported as having stopped typing.
                       call_medium(session,
                                   args[1] == "on" ? "edit_userIsTyping" : "edit_userIsNotTyping",
                                   &rec);
                       return true;
                   },
                   2});
    s.add_command({"close", "WINDOW", "closes a message window",
                   [](Session &session, const std::vector<std::string> &args) {
                       WindowRecord rec{};
                       rec.record_size = sizeof rec;
                       rec.medium = const_cast<char *>(kMedium);
                       // The command names no connection, so -1 goes in its place and the window
                       // id alone tells which window is meant.
                       rec.connection_id = -1;
                       rec.window_id = std::atoi(args[0].c_str());
                       call_medium(session, "medium_windowClose", &rec);
                       return true;
                   },
                   1});
}

void run_demo_conversation(Session &s, int seconds) {
    // Started before the login waits, so the time they take counts towards `seconds`.
    auto start = std::chrono::steady_clock::now();
    // Logged in once the plug-in says so in the status window.
    auto online = s.host().wait_for(
        "connectionUpdate",
        [](const testing::Call &c) {
            // The default of -1 keeps an update that carries no connection from passing for
            // connection 0, the one the demo talks on.
            return c.str("status") == "online" && c.num("conn", -1) == 0;
        },
        std::chrono::seconds(5));
    auto connected = s.host().wait_for(
        "messageReceive",
        [](const testing::Call &c) { return c.str("text").find("connected") != std::string::npos; },
        std::chrono::seconds(5));
    // Both signs are needed. Each wait may last five seconds, so a failed login can take about ten
    // before this is printed.
    if (!online || !connected) {
        s.printer().line("gwhost: the demo account did not log in; waiting without a conversation");
    } else {
        s.printer().line("gwhost: demo: opening a conversation with alice");
        int window = open_window(s, 0, "alice");
        if (window >= 0) {
            s.printer().line("gwhost: demo: sending a message into window " +
                             std::to_string(window));
            send_html(s, 0, window, "Hi Alice! Are we still on for <b>lunch</b>? :-)");
        }
    }
    // Whole seconds, rounded down: with `seconds` 20 and 3.7 s gone, elapsed is 3 and 17 remain.
    // With `seconds` 8 and both waits run out, the remainder is held at 0 rather than going
    // negative.
    auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    s.wait_seconds(seconds > elapsed ? seconds - static_cast<int>(elapsed) : 0);
}

} // namespace gw::gwhost
