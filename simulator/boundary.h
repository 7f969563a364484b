// The one shape of every exported function: latency, injected faults, the
// library lock, argument checks through the handle table, the call log, and
// no exception ever leaving the library.
#ifndef GW_SIMULATOR_BOUNDARY_H
#define GW_SIMULATOR_BOUNDARY_H

#include <string>
#include <type_traits>

#include "simulator/nmsim_control.h"
#include "simulator/state.h"

namespace nmsim {

// An argument written to the call log as "***" (passwords).
struct Secret {};

template <class T> std::string log_arg(const T &v) {
    if constexpr (std::is_same_v<T, Secret>) {
        return "***";
    } else if constexpr (std::is_same_v<T, const char *>) {
        if (!v) return "NULL";
        std::string s(v);
        return s.size() > 60 ? s.substr(0, 57) + "..." : s;
    } else if constexpr (std::is_same_v<T, char *>) {
        return "buf";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
        return v ? "cb" : "NULL";
    } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "0x%lx",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v)));
        return v ? buf : "NULL";
    } else {
        return v ? "&" : "NULL";
    }
}

struct Ctx {
    State &st;
    std::unique_lock<std::mutex> &lk;

    // The object of a live handle of kind k; counts a bad one as an invalid use.
    template <class T> int get(const void *h, Kind k, T *&out) {
        out = nullptr;
        if (!h) return NMSIM_ERR_BAD_PARM;
        out = get_obj<T>(st.handles, reinterpret_cast<uintptr_t>(h), k);
        if (out) return 0;
        ++st.invalid_uses;
        return NMSIM_ERR_INVALID_HANDLE;
    }

    // Hands a new handle to the caller.
    template <class H> void put(H *out, Kind k, const char *made_by, HandleObj obj) {
        *out = reinterpret_cast<H>(st.handles.add(k, made_by, std::move(obj)));
    }

    // The release of *var: clears it; a handle that is not live is reported.
    template <class H> int release(H *var, Kind k, const char *function) {
        if (!var || !*var) return NMSIM_ERR_BAD_PARM;
        uintptr_t v = reinterpret_cast<uintptr_t>(*var);
        if (!st.handles.remove(v, k)) {
            ++st.double_releases;
            char line[160];
            std::snprintf(line, sizeof line, "%s: handle 0x%lx is not a live %s handle", function,
                          static_cast<unsigned long>(v), kind_name(k));
            log_line(st, line);
            return NMSIM_ERR_INVALID_HANDLE;
        }
        *var = nullptr;
        return 0;
    }
};

// The user of a logged-in user handle (api_login.cpp).
int session_user(Ctx &c, NMUSER handle, User *&user);
// The owner of a folder, contact or conference handle, when he is logged in.
int online_owner(Ctx &c, const std::string &owner, User *&user);

int latency_of(State &st, const char *function);
// Waits while calls of `function` are held (outside the library's lock).
void wait_while_held(State &st, const char *function);
bool take_fault(State &st, const char *function, int &code);
void record_call(State &st, const char *function, const std::string &args, int result,
                 bool injected);

template <class... Args> std::string join_args(const Args &...args) {
    std::string out;
    ((out += (out.empty() ? "" : ", ") + log_arg(args)), ...);
    return out;
}

// Runs `body` (int(Ctx &)) as the exported function `name`.
template <class Body, class... Args>
int guarded(const char *name, bool needs_init, Body &&body, const Args &...args) {
    State &st = state();
    try {
        std::unique_lock<std::mutex> lk(st.mu);
        // Latency and held calls are set by a few tests only: without them a
        // call takes the lock once.
        if (!st.latency.empty() || !st.held.empty()) {
            lk.unlock();
            int delay = latency_of(st, name);
            if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            wait_while_held(st, name);
            lk.lock();
        }
        int result = 0;
        bool injected = take_fault(st, name, result);
        if (!injected) {
            if (needs_init && st.init_count == 0) {
                result = NMSIM_ERR_NOT_INITIALIZED;
            } else {
                Ctx c{st, lk};
                result = body(c);
                if (!lk.owns_lock()) lk.lock();
            }
        }
        record_call(st, name, st.call_logging ? join_args(args...) : std::string(), result,
                    injected);
        return result;
    } catch (...) {
        return NMSIM_ERR_BAD_PARM;
    }
}

// The shape of the control functions: the lock held, nothing thrown out.
template <class Body> int control_call(Body &&body) {
    try {
        State &st = state();
        std::unique_lock<std::mutex> lk(st.mu);
        return body(st, lk);
    } catch (...) {
        return NMSIM_ERR_BAD_PARM;
    }
}

} // namespace nmsim

#endif
