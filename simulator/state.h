// The simulator's whole state behind one lock: the server, the sessions of
// logged-in users, the handle table, the event queue and its thread, the
// clock and scheduled peer actions, faults, latency and the logs.
//
// Locking: `mu` guards every field. The library never calls out (event
// callbacks) while holding it; functions that must wait (logout, login,
// shutdown) wait on `cv`, which releases it.
#ifndef GW_SIMULATOR_STATE_H
#define GW_SIMULATOR_STATE_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/nmenv1.h"
#include "simulator/handles.h"
#include "simulator/model.h"

namespace nmsim {

struct Session {
    uint64_t id = 0;
    uintptr_t handle = 0; // the NMUSER that logged in
    std::string user;     // directory key once authenticated
    enum class Phase { Connecting, Active, Dead } phase = Phase::Connecting;
    NMEventCallback callback = nullptr;
    int user_data = 0;
    std::string server;
    // Presence of each watched user as this session last learned it.
    std::unordered_map<std::string, Presence> seen;
};

struct PendingEvent {
    uint64_t seq = 0;
    uint64_t session = 0;
    unsigned type = 0;
    EventObj event;
};

// A scripted step waiting for its time: steps[index] of a rule of `peer`.
struct Action {
    std::string peer;
    std::shared_ptr<const std::vector<Step>> steps;
    size_t index = 0;
    int conference = 0; // the trigger's conference, 0 when none
    std::string other;  // the trigger's other user
};

struct Fault {
    int code = 0;
    int count = 0;
};

struct State {
    std::mutex mu;
    std::condition_variable cv;

    int init_count = 0;
    bool world_loaded = false;
    std::string world_source;
    std::string last_error;
    Server server;
    // Changes whenever `server` is replaced: a User pointer taken under one
    // value is valid while it lasts.
    uint64_t world_serial = 1;
    // The user find_owner found last and the key it was asked for, valid
    // while world_serial is `owner_world` (users are never removed while a
    // server stands). Under `mu`.
    std::string owner_key;
    User *owner_user = nullptr;
    uint64_t owner_world = 0;

    std::map<uint64_t, Session> sessions;
    uint64_t next_session = 1;

    HandleTable handles;
    int double_releases = 0;
    int invalid_uses = 0;

    std::deque<PendingEvent> queue;
    uint64_t next_seq = 1;
    uint64_t delivering = 0;     // session whose callback runs now, 0 none
    uint64_t delivering_seq = 0; // its event
    std::thread thread;
    std::thread::id thread_id;
    bool stop = false;

    bool manual_clock = false;
    int64_t manual_now = 0;
    std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    std::multimap<std::pair<int64_t, uint64_t>, Action> actions;
    uint64_t next_action = 1;

    std::mt19937 rng{1};
    unsigned seed = 1;
    int type_bits = 1; // NMSIM_TYPE_BITS_SEEDED

    std::map<std::string, Fault> faults;
    std::map<std::string, int> latency; // "*": every function
    // Functions whose calls wait until released ("*": every function), the
    // number of calls waiting now, and the signal of both changing.
    std::set<std::string> held;
    int held_waiting = 0;
    std::condition_variable held_cv;

    bool call_logging = true;
    std::deque<std::string> call_log;
    std::unordered_map<std::string, int> call_counts;
    // The count of each function by the address of its name (the exported
    // functions pass literals), so that counting a call builds no string.
    std::unordered_map<const char *, int *> call_count_slots;
    int call_total = 0;

    std::deque<std::string> log_lines;
};

// The one state of the library. It is never destroyed, so a thread still
// running at process exit never touches freed memory.
State &state();

bool on_event_thread(const State &st);
int64_t now_ms(const State &st);
void set_now(State &st, int64_t ms);
void log_line(State &st, const std::string &line);
uint32_t next_random(State &st);

Session *find_session(State &st, uint64_t id);
// st.server.find(key), remembering the last user found: the owner of the
// handles in use is asked for again and again. Under st.mu.
User *find_owner(State &st, const std::string &key);
// The session of a user when it is active (logged in, not dropped).
Session *active_session(State &st, const User &u);

// Queues an event; `decorate` adds the type bits of the current mode.
void push_event(State &st, uint64_t session, unsigned type, EventObj ev, bool decorate = true);
void purge_events(State &st, uint64_t session);
// Waits until no callback of that session runs (not on the event thread).
void wait_not_delivering(State &st, std::unique_lock<std::mutex> &lk, uint64_t session);

// Ends a session: an active one logs its user off the server first (its
// conferences are left, its presence goes offline). No callback of it runs
// after this returns (unless called on the event thread).
void end_session(State &st, std::unique_lock<std::mutex> &lk, uint64_t session);
// Ends every session (world change, shutdown).
void end_all_sessions(State &st, std::unique_lock<std::mutex> &lk);
// Cuts an active session with event 114 or 115; see NMSimDropConnection.
void kill_session(State &st, Session &s, unsigned type);

void schedule(State &st, int64_t due, Action action);

// The event thread: started by NMInitialize, stopped by the last NMDeInitialize.
void start_event_thread(State &st);
void stop_event_thread(State &st, std::unique_lock<std::mutex> &lk);

// Installs a world (sessions ended, events and actions dropped, clock at 0).
void install_world(State &st, std::unique_lock<std::mutex> &lk, Server world,
                   const std::string &source);

} // namespace nmsim

#endif
