// The connection worker. One thread, from "start" to "stop": it logs
// connections in and out, retries by the account's policy, restores the
// saved status, imports the contact list and runs the command queues.
//
// Commands run in the order queued; one the connection could not carry out
// because it went down stays queued for the next login.
//
// Its sleeps are waits that a stop, a queued command or a flag request cuts
// short; retries are timed by the clock (whole seconds since the scheduling),
// so waking early never brings a retry forward.
#include "engine/worker.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/account.h"
#include "engine/command_strings.h"
#include "engine/commands.h"
#include "engine/contact_import.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "engine/queue_command.h"
#include "engine/service_library.h"
#include "engine/status_report.h"
#include "engine/unsent_messages.h"
#include "engine/user_handle.h"
#include "hostapi/host_api.h"
#include "platform/platform.h"
#include "platform/threads.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "text/decimal.h"

namespace gw {

const char kUserAgent[] = "Quorvane/3.0";

namespace {

// Login errors after which the worker never retries.
bool never_retried(int error) {
    return error == 53516 || error == 53517 || error == 53551 || error == 53577;
}
constexpr int kClientUnsupported = 53579;

// The worker's wake-up and stop signals; guarded by g_signal_mutex. Each
// start begins a new run (numbered 1, 2, ...); a stop covers every run
// started so far. A run whose thread was given up on (still inside a service
// call at "stop") may outlive its stop: the next run waits on its own thread
// until that one has ended, so at most one run ever walks the connections.
std::mutex g_signal_mutex;
std::condition_variable g_signal;
bool g_wake = false;
uint64_t g_started = 0; // runs started
uint64_t g_stopped = 0; // every run up to this one is to stop
uint64_t g_running = 0; // the run walking the connections now
uint64_t g_ended = 0;   // every run up to this one has ended

// The thread of the latest run: started and joined or given up by the UI
// thread only.
platform::ModuleThread *g_thread = nullptr;

// What a run's thread owns.
struct Run {
    uint64_t number;
    // The service library stays loaded while this thread may be inside it.
    std::shared_ptr<const void> library;
};

bool stopping() {
    std::lock_guard<std::mutex> lock(g_signal_mutex);
    return g_stopped >= g_running;
}

void clear_wake() {
    std::lock_guard<std::mutex> lock(g_signal_mutex);
    g_wake = false;
}

// Sleeps up to `ms`, less when woken or stopped.
void pause(int ms) {
    std::unique_lock<std::mutex> lock(g_signal_mutex);
    g_signal.wait_for(lock, std::chrono::milliseconds(ms),
                      [] { return g_stopped >= g_running || g_wake; });
}

// The sleeps made for logged-out connections only throttle the loop: they
// are skipped while an online connection has commands waiting, so that a
// queued message never waits behind them.
std::vector<ConnectionPtr> g_cycle; // the worker's own snapshot of this cycle

void pause_for_idle(int ms) {
    for (const ConnectionPtr &c : g_cycle)
        if (c->state == 1 && !c->queue.empty()) return;
    pause(ms);
}

void log_out(Connection &c) { log_out_and_release_user(c); }

int log_in(Connection &c) {
    NMUSER user = c.user.load();
    if (!user) {
        nm().NMCreateUser(&user);
        c.user = user;
    }
    nm().NMSetUserAgent(user, kUserAgent);
    AccountProfile account = account_snapshot(c);
    int port = decimal_int(account.port.value_or(""));
    int error = nm().NMLogin(c.user_name.c_str(), account.password.value_or("").c_str(), 0,
                             account.server.value_or("").c_str(), port,
                             engine_hooks().event_callback, c.id, &user);
    c.user = user;
    return error;
}

void login_failure(Connection &c, int error) {
    AccountProfile account = account_snapshot(c);
    {
        // The check and the flags go together, so that a request made by
        // another thread meanwhile is not overwritten.
        RegistryLock lock;
        if (c.disconnect_requested) return;
        c.remove_requested = 0;
        if (account.reconnect && !never_retried(error)) {
            c.hold = 0;
        } else {
            c.hold = 1;
            c.attempts = 0;
        }
        c.disconnect_requested = 1;
    }
    PostInfoLine(c.id, -1, "infoErrorConn", {{"errcode", error}});
    // The login brought nothing online: contacts added since the account
    // went offline keep their entries, so that later changes to them are
    // queued for this account too.
    take_contacts_offline(c, true);
    if (error == kClientUnsupported) PostInfoLine(c.id, -1, "infoErrorClientUnsupported");
}

void give_up(Connection &c) {
    AccountProfile account = account_snapshot(c);
    PostInfoLine(c.id, -1, "infoMaxConnAttempt",
                 {{"attempts", static_cast<long long>(account.reconnect_attempts)},
                  {"username", c.user_name}});
    if (auto alert = engine_hooks().reconnect_alert) alert(c.id);
    RegistryLock lock;
    c.attempts = 0;
    c.state = 1;
    c.hold = 1;
    c.disconnect_requested = 1;
}

void restore_status(Connection &c, const AccountProfile &account, bool retry) {
    NMUSER user = c.user.load();
    switch (account.status) {
    case 0:
        if (retry) report_status(c, 0);
        nm().NMSetUserStatus(user, 2, nullptr, nullptr);
        break;
    case 1: {
        report_status(c, 1);
        PostInfoLine(c.id, -1, "infoStatusChange", {{"status", "busy"}});
        std::string text = Lookup("Busy");
        std::string reply = Lookup("I am busy right now.");
        nm().NMSetUserStatus(user, 3, text.c_str(), reply.c_str());
        break;
    }
    case 2:
        report_status(c, 2);
        PostInfoLine(c.id, -1, "infoStatusChange", {{"status", "away"}});
        // These two stay English whatever the language.
        nm().NMSetUserStatus(user, 4, "Away", "I am away from the computer right now.");
        break;
    case 12:
        report_status(c, 12);
        PostInfoLine(c.id, -1, "infoStatusChange", {{"status", "invisible"}});
        nm().NMSetUserStatus(user, 1, nullptr, nullptr);
        break;
    case 99:
        nm().NMSetUserStatus(user, 99, account.status_text ? account.status_text->c_str() : nullptr,
                             nullptr);
        break;
    default:
        break;
    }
}

// Every section-wide contact of the account's section that this connection
// lacks is added to it and to its server list ("-4").
void synchronise_section(Connection &c, const Section &section) {
    std::vector<std::string> commands;
    {
        RegistryLock lock;
        for (ContactEntry *record : section_contacts()) {
            if (!sections_equal(record->section, section)) continue;
            if (find_contact(c, record->name, section)) continue;
            add_contact(c, record->group, record->name, record->display_name(), record->identity,
                        section);
            commands.push_back("-4:" + escape_field(record->group.value_or("")) + ":" +
                               escape_field(record->name));
        }
    }
    for (std::string &command : commands)
        queue_command(c, std::move(command));
}

void after_login(Connection &c, bool retry) {
    with_profile(*c.profile, [](AccountProfile &p) {
        p.last_connect = static_cast<uint32_t>(platform::now_seconds());
    });
    report_status(c, 0);
    AccountProfile account = account_snapshot(c);
    restore_status(c, account, retry);

    NMUSER user = c.user.load();
    char buffer[1024] = {};
    if (nm().NMGetUserID(user, buffer, sizeof buffer) == 0) {
        RegistryLock lock;
        c.own_id = std::string(buffer);
    }
    char full_name[1024] = {};
    if (nm().NMGetUserFullName(user, full_name, sizeof full_name) == 0) {
        RegistryLock lock;
        c.own_full_name = std::string(full_name);
    }

    if (!import_contact_list(c)) PostInfoLine(c.id, -1, "infoErrorCList");
    synchronise_section(c, account.section);
    PostInfoLine(c.id, -1, "infoConnSucceed", {{"medium", kMediumDisplayName}});
    c.state = 1;
}

// The connection can carry out commands: online, no logout asked for, and
// the service still answers a call that needs the session. The last check
// catches a connection that was cut before its "connection lost" event came.
bool session_up(Connection &c) {
    if (c.state != 1 || c.disconnect_requested || stopping()) return false;
    NMUSER user = c.user.load();
    if (!user) return false;
    NMFOLDER root = nullptr;
    bool answered = nm().NMGetRootFolder(user, &root) == 0;
    if (root) nm().NMReleaseFolder(&root);
    return answered;
}

bool online(const Connection &c) { return c.state == 1 && !c.disconnect_requested && !stopping(); }

// Typing notices are only worth sending while the user types: one that
// could not be sent is not kept for the next login.
bool kept_for_next_login(const std::string &command) {
    std::optional<ParsedCommand> parsed = parse_command(command);
    return parsed && parsed->code != -1;
}

// Runs the commands queued when the batch begins, one at a time and without
// the queue's lock (commands call out, and a producer must never wait on
// that). A command that fails because the connection went down goes back to
// the front of the queue for the next login, and the batch ends there; a
// message that fails on a live connection is reported in its window.
void run_batch(Connection &c) {
    for (size_t left = c.queue.size(); left > 0 && online(c); --left) {
        std::optional<std::string> command = c.queue.take_front();
        if (!command) return;
        bool done = false;
        try {
            done = execute_command(c, *command);
        } catch (...) {
            // A command that fails in any way is given up; the batch goes on.
        }
        if (done) continue;
        if (!session_up(c)) {
            if (kept_for_next_login(*command)) c.queue.give_back(std::move(*command));
            return;
        }
        report_unsent_message(c, *command);
    }
}

// A connection that goes for good takes its queue with it: each message in
// it is reported in its window; the rest is left to free_connection.
void report_queued_messages(Connection &c) {
    std::vector<std::string> kept;
    for (std::string &command : c.queue.take_all()) {
        if (is_message_command(command))
            report_unsent_message(c, command);
        else
            kept.push_back(std::move(command));
    }
    for (std::string &command : kept)
        c.queue.push(std::move(command));
}

void attempt(Connection &c, bool retry) {
    int error = log_in(c);
    if (error != 0) {
        login_failure(c, error);
        return;
    }
    after_login(c, retry);
    run_batch(c);
}

// Phase 1 for one connection whose disconnect was requested.
void phase_one(const ConnectionPtr &c) {
    c->state = -1;
    if (c->remove_requested) {
        log_out(*c);
        report_queued_messages(*c);
        free_connection(c);
        return;
    }
    log_out(*c);
    bool announce = false;
    bool held = false;
    bool remove_now = false;
    {
        // Decided together with the flags, so that a removal asked for while
        // the logout ran is not lost to a new reconnection cycle.
        RegistryLock lock;
        if (c->remove_requested) {
            remove_now = true;
        } else if (c->hold) {
            held = true;
        } else if (c->login_requested.exchange(0)) {
            // A login the user asked for: one attempt at once, as for a new
            // connection; a failure of it starts a fresh reconnection cycle.
            c->hold = 1;
            c->attempts = 0;
            c->state = 3;
            c->last_attempt = platform::now_seconds();
            c->disconnect_requested = 0;
            return;
        } else {
            announce = c->attempts == 0;
            c->hold = 1;
            c->attempts = c->attempts + 1;
            c->state = 0;
            c->last_attempt = platform::now_seconds();
            c->disconnect_requested = 0;
        }
    }
    if (remove_now) {
        report_queued_messages(*c);
        free_connection(c);
        return;
    }
    if (held) {
        pause_for_idle(100);
        return;
    }
    if (announce) {
        AccountProfile account = account_snapshot(*c);
        PostInfoLine(c->id, -1, "infoReconnect",
                     {{"medium", kMediumDisplayName}, {"username", c->user_name}});
        if (account.reconnect)
            PostInfoLine(c->id, -1, "infoReconDetail",
                         {{"number", static_cast<long long>(account.reconnect_attempts)},
                          {"seconds", static_cast<long long>(account.reconnect_seconds)}});
    }
}

// Phase 2 for one connection; false when the cycle ends here (the last
// connection waits for its retry time).
bool phase_two(const ConnectionPtr &c, bool last) {
    switch (c->state.load()) {
    case -1:
        pause_for_idle(100);
        return true;
    case 3:
        attempt(*c, false);
        return true;
    case 0: {
        AccountProfile account = account_snapshot(*c);
        int64_t waited = platform::now_seconds() - c->last_attempt.load();
        if (waited < static_cast<int64_t>(account.reconnect_seconds) && c->attempts != 1) {
            if (last) {
                pause(100);
                pause(100);
                return false;
            }
            return true;
        }
        if (c->attempts >= static_cast<int>(account.reconnect_attempts)) {
            give_up(*c);
            return true;
        }
        if (c->disconnect_requested) return true;
        PostInfoLine(c->id, -1, "infoConnAttempt",
                     {{"medium", kMediumDisplayName},
                      {"username", c->user_name},
                      {"attempt", c->attempts.load()}});
        attempt(*c, true);
        return true;
    }
    case 1:
        run_batch(*c);
        return true;
    default:
        return true;
    }
}

void run_cycles() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (AccountProfile *profile : listed_profiles()) {
        AccountProfile account = profile_snapshot(*profile);
        if (account.auto_connect != 0)
            create_connection(account.username, account.password, account.server, account.port);
    }
    while (!stopping()) {
        clear_wake();
        std::vector<ConnectionPtr> list = connections();
        if (list.empty()) {
            pause(1000);
            continue;
        }
        g_cycle = list;
        for (const ConnectionPtr &c : list) {
            if (stopping()) return;
            if (c->disconnect_requested) phase_one(c);
        }
        list = connections();
        g_cycle = list;
        bool sleep_after = true;
        for (size_t i = 0; i < list.size(); ++i) {
            if (stopping()) return;
            if (!phase_two(list[i], i + 1 == list.size())) sleep_after = false;
        }
        g_cycle.clear();
        if (sleep_after) pause(100);
    }
    g_cycle.clear();
}

void worker_main(void *context) {
    std::unique_ptr<Run> run(static_cast<Run *>(context));
    {
        std::unique_lock<std::mutex> lock(g_signal_mutex);
        g_signal.wait(lock, [&] { return g_ended + 1 == run->number; });
        g_running = run->number;
    }
    try {
        run_cycles();
    } catch (...) {
        // Nothing may escape the thread; the worker ends, "stop" still joins it.
    }
    g_cycle.clear();
    uint64_t number = run->number;
    run.reset(); // lets go of the service library
    // Signalled under the lock: a thread given up on touches nothing of the
    // plug-in after this, so whoever sees the run ended sees it done.
    std::lock_guard<std::mutex> lock(g_signal_mutex);
    g_ended = number;
    g_signal.notify_all();
}

} // namespace

void wake_worker() {
    {
        std::lock_guard<std::mutex> lock(g_signal_mutex);
        g_wake = true;
    }
    g_signal.notify_all();
}

void start_worker() {
    if (g_thread) return;
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> lock(g_signal_mutex);
        number = ++g_started;
        g_wake = false;
    }
    auto run = std::make_unique<Run>(Run{number, hold_service_library()});
    g_thread = platform::start_module_thread(&worker_main, run.get());
    if (g_thread) {
        run.release(); // the thread's now
    } else {
        // No thread: the run counts as ended, so that the next one may go.
        std::lock_guard<std::mutex> lock(g_signal_mutex);
        g_ended = number;
    }
}

bool worker_running() { return g_thread != nullptr; }

bool stop_worker(int wait_ms) {
    if (!g_thread) return true;
    {
        std::lock_guard<std::mutex> lock(g_signal_mutex);
        g_stopped = g_started;
    }
    g_signal.notify_all();
    bool ended = platform::join_module_thread(g_thread, wait_ms);
    // A thread still inside a call (a login to a server that does not
    // answer) is given up: it leaves on its own once the call returns.
    if (!ended) platform::release_module_thread(g_thread);
    g_thread = nullptr;
    return ended;
}

} // namespace gw
