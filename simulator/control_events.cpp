// Control functions: injected events, faults, dropped connections, latency.
#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

bool carries_conference(unsigned type) {
    // Compares the low 16 bits only, so higher bits set in the type do not change the answer.
    switch (type & 0xFFFFu) {
    case NMEVT_CONF_JOINED:
    case NMEVT_CONF_LEFT:
    case NMEVT_MESSAGE:
    case NMEVT_TYPING:
    case NMEVT_STOPPED_TYPING:
    case NMEVT_CONF_INVITE:
    case NMEVT_CONF_INVITE_NOTIFY:
    case NMEVT_CONF_REJECT:
    case NMEVT_AUTO_REPLY:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" {

NM_EXPORT int NM_CALL NMSimInjectEvent(const char *user, unsigned int type, const char *source,
                                       const char *contact, int conference, const char *text) {
    if (!user) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        User *u = st.server.find(user);
        Session *s = u ? active_session(st, *u) : nullptr;
        if (!s) return NMSIM_ERR_NOT_LOGGED_IN;
        // The contact is named by `contact`, else by the id within `source`, else it is the user
        // himself.
        std::string id = contact ? contact : source ? id_from_dn(source) : std::string();
        if (id.empty()) id = u->id;
        User *x = st.server.find(id);
        EventObj ev;
        ev.contact = x ? contact_view(st, *u, *x, true) : unknown_contact(st, u->key, id);
        if (source)
            ev.source = source;
        else
            ev.source = (type & 0xFFFFu) == NMEVT_CONNECTING ? s->server : ev.contact->dn;
        if (carries_conference(type)) {
            // Conference 0 asks for a new one, with the user and a known, different contact both
            // joined. Clearing `fresh` makes add_recipient invite later additions. An existing
            // conference keeps its members as they are, whatever the event says.
            if (conference == 0) {
                Conference &c = create_conference(st, *u);
                c.fresh = false;
                if (x && x != u) c.members.push_back(Member{x->key, true});
                conference = c.id;
            } else if (!st.server.conferences.count(conference)) {
                return NMSIM_ERR_NOT_FOUND;
            }
            ev.conference = conference;
            ev.message = MessageObj{conference, u->key, text ? text : ""};
        }
        push_event(st, s->id, type, std::move(ev), false);
        return 0;
    });
}

// Replaces an earlier fault of the same function; a count of 0 or less removes it. The name "*"
// hits functions that have no entry of their own. In guarded() an injected fault skips the body,
// so even code 0 returns 0 with nothing done.
NM_EXPORT int NM_CALL NMSimFailNext(const char *function, int code, int count) {
    if (!function || !*function) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) {
        if (count <= 0)
            st.faults.erase(function);
        else
            st.faults[function] = Fault{code, count};
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimClearFaults(void) {
    return control_call([&](State &st, auto &) {
        st.faults.clear();
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimDropConnection(const char *user) {
    if (!user) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        User *u = st.server.find(user);
        Session *s = u ? active_session(st, *u) : nullptr;
        if (!s) return NMSIM_ERR_NOT_LOGGED_IN;
        kill_session(st, *s, NMEVT_CONNECTION_LOST);
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimSetLatency(const char *function, int ms) {
    return control_call([&](State &st, auto &) {
        // A null or empty name means all functions. The entries do not add up: with "*" at 100 and
        // one function at 20, that function waits 20 ms. Removing its entry puts it back to 100.
        std::string key = function && *function ? function : "*";
        if (ms <= 0)
            st.latency.erase(key);
        else
            st.latency[key] = ms;
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimHoldCalls(const char *function, int hold) {
    return control_call([&](State &st, auto &) {
        std::string key = function && *function ? function : "*";
        if (hold)
            st.held.insert(key);
        else
            st.held.erase(key);
        // Wakes the calls in wait_while_held, which then test again whether they are held.
        st.held_cv.notify_all();
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimWaitHeld(int count, int timeout_ms) {
    return control_call([&](State &st, std::unique_lock<std::mutex> &lk) {
        // Waits for exactly `count` held calls, not at least that many. The wait gives up the
        // lock, so calls can arrive and be counted meanwhile. A count of 0 waits until released
        // calls have moved on.
        bool reached = st.held_cv.wait_for(lk, std::chrono::milliseconds(timeout_ms),
                                           [&] { return st.held_waiting == count; });
        return reached ? 0 : NMSIM_ERR_TIMEOUT;
    });
}

} // extern "C"
