/*
 * Supplies the steps that guarded() in boundary.h runs around a library function: delay, hold,
 * injected fault, then count and log. latency_of and wait_while_held lock st.mu themselves, so a
 * caller must not hold it. take_fault and record_call take no lock and need the caller to hold it.
 * In latency, holds and faults, the key "*" stands for every function.
 */
#include "simulator/boundary.h"

namespace nmsim {

int latency_of(State &st, const char *function) {
    std::lock_guard<std::mutex> lk(st.mu);
    if (st.latency.empty()) return 0;
    auto it = st.latency.find(function);
    if (it != st.latency.end()) return it->second;
    it = st.latency.find("*");
    return it == st.latency.end() ? 0 : it->second;
}

void wait_while_held(State &st, const char *function) {
    std::unique_lock<std::mutex> lk(st.mu);
    auto held = [&] { return st.held.count(function) > 0 || st.held.count("*") > 0; };
    if (st.held.empty() || !held()) return;
    ++st.held_waiting;
    st.held_cv.notify_all();
    st.held_cv.wait(lk, [&] { return !held(); });
    --st.held_waiting;
    st.held_cv.notify_all();
}

bool take_fault(State &st, const char *function, int &code) {
    if (st.faults.empty()) return false;
    auto it = st.faults.find(function);
    if (it == st.faults.end()) it = st.faults.find("*");
    if (it == st.faults.end()) return false;
    code = it->second.code;
    // A fault set with count 2 hits two calls: 2 to 1 keeps the entry, 1 to 0 erases it.
    if (--it->second.count <= 0) st.faults.erase(it);
    return true;
}

void record_call(State &st, const char *function, const std::string &args, int result,
                 bool injected) {
    ++st.call_total;
    int *&slot = st.call_count_slots[function];
    if (!slot) slot = &st.call_counts[function]; // stays put: map nodes never move
    ++*slot;
    if (!st.call_logging) return;
    std::string line = std::string(function) + "(" + args + ") = " + std::to_string(result);
    if (injected) line += " (injected)";
    st.call_log.push_back(std::move(line));
    while (st.call_log.size() > 20000)
        st.call_log.pop_front();
}

} // namespace nmsim
