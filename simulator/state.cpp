/*
 * Keeps the clock, the sessions and the event queue of the one State. Events enter through
 * push_event, which numbers them and wakes whoever waits on `cv`; ending a session takes its
 * queued events out again. end_session erases a session, while kill_session leaves it in the map
 * as dead with one last event queued. install_world builds on these to swap the server.
 */
#include "simulator/state.h"

#include <cstdio>

#include "simulator/nmsim_control.h"
#include "simulator/server_ops.h"

namespace nmsim {

State &state() {
    static State *st = new State;
    return *st;
}

bool on_event_thread(const State &st) {
    return st.thread.joinable() && std::this_thread::get_id() == st.thread_id;
}

int64_t now_ms(const State &st) {
    if (st.manual_clock) return st.manual_now;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 st.epoch)
        .count();
}

void set_now(State &st, int64_t ms) {
    // Both clocks are set, so the time holds in either mode: with ms = 5000 the epoch lies 5
    // seconds back.
    st.manual_now = ms;
    st.epoch = std::chrono::steady_clock::now() - std::chrono::milliseconds(ms);
}

void log_line(State &st, const std::string &line) {
    std::fprintf(stderr, "nmenv1: %s\n", line.c_str());
    st.log_lines.push_back(line);
    while (st.log_lines.size() > 1000)
        st.log_lines.pop_front();
}

uint32_t next_random(State &st) { return static_cast<uint32_t>(st.rng()); }

User *find_owner(State &st, const std::string &key) {
    // The serial shows that the remembered pointer belongs to the present server; install_world
    // raises it, which retires the old pointer.
    if (st.owner_user && st.owner_world == st.world_serial && st.owner_key == key)
        return st.owner_user;
    User *u = st.server.find(key);
    if (u) {
        st.owner_key = key;
        st.owner_user = u;
        st.owner_world = st.world_serial;
    }
    return u;
}

Session *find_session(State &st, uint64_t id) {
    auto it = st.sessions.find(id);
    return it == st.sessions.end() ? nullptr : &it->second;
}

Session *active_session(State &st, const User &u) {
    if (!u.session) return nullptr;
    Session *s = find_session(st, u.session);
    return s && s->phase == Session::Phase::Active ? s : nullptr;
}

void push_event(State &st, uint64_t session, unsigned type, EventObj ev, bool decorate) {
    if (decorate && st.type_bits == NMSIM_TYPE_BITS_ALL) {
        type |= 0x80010000u;
    } else if (decorate && st.type_bits == NMSIM_TYPE_BITS_SEEDED) {
        uint32_t r = next_random(st);
        // An odd r marks the event. The sum puts 1 to 0xFFFF, never 0, into the upper 16 bits: r =
        // 0x201 gives 2 + 1 = 3, so type 103 (0x67) becomes 0x30067.
        if (r & 1u) type |= ((r >> 8) % 0xFFFFu + 1u) << 16;
    }
    ev.type = type;
    if (Session *s = find_session(st, session)) ev.owner = s->user;
    st.queue.push_back(PendingEvent{st.next_seq++, session, type, std::move(ev)});
    st.cv.notify_all();
}

void purge_events(State &st, uint64_t session) {
    std::erase_if(st.queue, [&](const PendingEvent &e) { return e.session == session; });
    st.cv.notify_all();
}

void wait_not_delivering(State &st, std::unique_lock<std::mutex> &lk, uint64_t session) {
    // The event thread runs the callbacks itself and would wait for its own end.
    if (on_event_thread(st)) return;
    st.cv.wait(lk, [&] { return st.delivering != session; });
}

void end_session(State &st, std::unique_lock<std::mutex> &lk, uint64_t id) {
    Session *s = find_session(st, id);
    if (!s) return;
    if (s->phase == Session::Phase::Active) {
        if (User *u = st.server.find(s->user); u && u->session == id) {
            // Cleared first, so active_session finds nothing for this user during the two calls
            // below.
            u->session = 0;
            leave_all(st, *u);
            set_presence(st, *u, Presence{});
        }
    }
    // Dead and connecting sessions no longer own their user.
    if (User *u = st.server.find(s->user); u && u->session == id) u->session = 0;
    s->phase = Session::Phase::Dead;
    purge_events(st, id);
    wait_not_delivering(st, lk, id);
    // The wait releases the lock, so events may have been queued meanwhile.
    purge_events(st, id);
    st.sessions.erase(id);
    st.cv.notify_all();
}

void end_all_sessions(State &st, std::unique_lock<std::mutex> &lk) {
    // end_session may release the lock and the map may change, so each round starts from the first
    // entry again.
    while (!st.sessions.empty())
        end_session(st, lk, st.sessions.begin()->first);
}

void kill_session(State &st, Session &s, unsigned type) {
    uint64_t id = s.id;
    s.phase = Session::Phase::Dead;
    purge_events(st, id);
    if (User *u = st.server.find(s.user); u && u->session == id) {
        u->session = 0;
        leave_all(st, *u);
        set_presence(st, *u, Presence{});
    }
    s.seen.clear();
    // Queued after the purge above, which would otherwise remove it.
    push_event(st, id, type, EventObj{});
}

void schedule(State &st, int64_t due, Action action) {
    // The counter keeps actions with the same due time in the order they were scheduled.
    st.actions.emplace(std::make_pair(due, st.next_action++), std::move(action));
    st.cv.notify_all();
}

void install_world(State &st, std::unique_lock<std::mutex> &lk, Server world,
                   const std::string &source) {
    // Sessions must end while the old server stands, since end_session looks up their users in it.
    end_all_sessions(st, lk);
    st.queue.clear();
    st.actions.clear();
    st.server = std::move(world);
    ++st.world_serial;
    // Every world starts the generator afresh, so a run repeats exactly.
    if (st.server.config.seed) st.seed = *st.server.config.seed;
    if (st.server.config.type_bits >= 0) st.type_bits = st.server.config.type_bits;
    st.rng.seed(st.seed);
    st.world_loaded = true;
    st.world_source = source;
    set_now(st, 0);
    on_start(st);
    st.cv.notify_all();
}

} // namespace nmsim
