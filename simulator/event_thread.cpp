// The library's one event thread: it delivers queued events to the sessions'
// callbacks, one at a time and without the lock, and in real-time mode runs
// the scripted actions that fall due.
#include "simulator/server_ops.h"
#include "simulator/state.h"

namespace nmsim {

namespace {

void deliver_front(State &st, std::unique_lock<std::mutex> &lk) {
    PendingEvent pe = std::move(st.queue.front());
    st.queue.pop_front();
    Session *s = find_session(st, pe.session);
    if (!s || !s->callback) return;
    NMEventCallback callback = s->callback;
    int user_data = s->user_data;
    uintptr_t handle = st.handles.add(Kind::Event, "event", std::move(pe.event));
    st.delivering = pe.session;
    st.delivering_seq = pe.seq;
    lk.unlock();
    try {
        callback(reinterpret_cast<NMEVENT>(handle), pe.type, user_data);
    } catch (...) {
        // A callback that throws must not take the library's thread down.
    }
    lk.lock();
    st.handles.remove(handle, Kind::Event);
    st.delivering = 0;
    st.delivering_seq = 0;
    st.cv.notify_all();
}

void event_loop(State &st) {
    std::unique_lock<std::mutex> lk(st.mu);
    while (!st.stop) {
        if (!st.queue.empty()) {
            deliver_front(st, lk);
            continue;
        }
        std::optional<int64_t> due = next_due(st);
        if (!st.manual_clock && due) {
            int64_t now = now_ms(st);
            if (*due <= now) {
                run_due_actions(st, now);
                continue;
            }
            st.cv.wait_for(lk, std::chrono::milliseconds(*due - now));
        } else {
            st.cv.wait(lk);
        }
    }
}

} // namespace

void start_event_thread(State &st) {
    if (st.thread.joinable()) return;
    st.stop = false;
    st.thread = std::thread(event_loop, std::ref(st));
    st.thread_id = st.thread.get_id();
}

void stop_event_thread(State &st, std::unique_lock<std::mutex> &lk) {
    if (!st.thread.joinable() || on_event_thread(st)) return;
    st.stop = true;
    st.cv.notify_all();
    std::thread t = std::move(st.thread);
    lk.unlock();
    t.join();
    lk.lock();
    st.stop = false;
    st.thread_id = std::thread::id();
}

} // namespace nmsim
