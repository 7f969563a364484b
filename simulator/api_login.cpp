// Users and sessions: creating user handles, logging in and out, the own
// status and the own names.
#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

// Creates user handles, logs them in and out, and reads or sets the user's own details. A login
// registers a session, announces it through a "connecting" event, and only then checks server,
// client and password; success ties the handle, the session and the user together and ends the
// user's previous session. The handle refers to its session by number, with 0 for none, so a
// session that has gone is noticed by a failed lookup. session_user and online_owner are the gates
// that calls needing a live session go through.
int check_login(State &st, const char *user_name, const char *password, const std::string &server,
                const std::string &agent, User *&target) {
    const ServerConfig &cfg = st.server.config;
    // An empty prefix would match any server name, so it means that no server is unreachable.
    if (!cfg.unreachable_prefix.empty() && istarts_with(server, cfg.unreachable_prefix))
        return NMERR_SERVER_UNREACHABLE;
    if (agent.empty()) return NMERR_CLIENT_UNSUPPORTED;
    if (!cfg.user_agents.empty()) {
        bool known = false;
        // rfind with position 0 can match only at the start: a configured "Client 1" accepts the
        // agent "Client 1.2" but not "My Client 1". With no agents configured, any agent that
        // isn't empty will do.
        for (const std::string &a : cfg.user_agents)
            known = known || agent.rfind(a, 0) == 0;
        if (!known) return NMERR_CLIENT_UNSUPPORTED;
    }
    target = st.server.find(user_name);
    if (!target) return NMERR_UNKNOWN_USER;
    // An error set for the user comes before the password check, so even the right password yields
    // it.
    if (target->login_error) return target->login_error;
    // A null password counts as an empty one.
    if (target->password != (password ? password : "")) return NMERR_BAD_PASSWORD;
    return 0;
}

} // namespace

namespace nmsim {

// The user of a logged-in user handle.
int session_user(Ctx &c, NMUSER handle, User *&user) {
    user = nullptr;
    UserObj *uo;
    if (int e = c.get(handle, Kind::User, uo)) return e;
    Session *s = uo->session ? find_session(c.st, uo->session) : nullptr;
    // A login still in progress counts as not logged in, while a session that was cut off reports
    // a lost connection, so the caller can tell the two apart.
    if (!s || s->phase == Session::Phase::Connecting) return NMSIM_ERR_NOT_LOGGED_IN;
    if (s->phase == Session::Phase::Dead) return NMSIM_ERR_NOT_CONNECTED;
    user = c.st.server.find(s->user);
    return user ? 0 : NMSIM_ERR_NOT_LOGGED_IN;
}

// The counterpart of session_user for folder and contact handles, which know their owner by key
// rather than through a user handle.
int online_owner(Ctx &c, const std::string &owner, User *&user) {
    user = find_owner(c.st, owner);
    if (!user) return NMSIM_ERR_NOT_FOUND;
    if (!active_session(c.st, *user)) return NMSIM_ERR_NOT_CONNECTED;
    return 0;
}

} // namespace nmsim

extern "C" {

NM_EXPORT NMERR NM_CALL NMCreateUser(NMUSER *user) {
    return guarded(
        "NMCreateUser", true,
        [&](Ctx &c) -> int {
            if (!user) return NMSIM_ERR_BAD_PARM;
            c.put(user, Kind::User, "NMCreateUser", UserObj{});
            return 0;
        },
        user);
}

NM_EXPORT NMERR NM_CALL NMSetUserAgent(NMUSER user, const char *agent) {
    return guarded(
        "NMSetUserAgent", true,
        [&](Ctx &c) -> int {
            UserObj *uo;
            if (int e = c.get(user, Kind::User, uo)) return e;
            if (!agent) return NMSIM_ERR_BAD_PARM;
            // NMLogin takes its copy at the start, so a change made later applies to the next
            // login.
            uo->agent = agent;
            return 0;
        },
        user, agent);
}

// Secret{} takes the password's place among the arguments given to guarded, so the text itself
// isn't passed there.
NM_EXPORT NMERR NM_CALL NMLogin(const char *user_name, const char *password, int flags,
                                const char *server, int port, NMEventCallback callback,
                                int user_data, NMUSER *user) {
    return guarded(
        "NMLogin", true,
        [&](Ctx &c) -> int {
            State &st = c.st;
            if (!user || !callback || !user_name) return NMSIM_ERR_BAD_PARM;
            // Without a handle a fresh one is made: it has no user agent, so the
            // login then fails as an unsupported client, and the caller owns it.
            if (!*user) c.put(user, Kind::User, "NMLogin", UserObj{});
            UserObj *uo;
            if (int e = c.get(*user, Kind::User, uo)) return e;
            // A session number left behind by a session that no longer exists doesn't block a new
            // login.
            if (uo->session && find_session(st, uo->session)) return NMSIM_ERR_BUSY;
            uintptr_t handle = reinterpret_cast<uintptr_t>(*user);
            // Copied now because uo may be gone after the wait below, which lets go of the lock.
            std::string agent = uo->agent;
            uint64_t sid = st.next_session++;
            Session &s = st.sessions[sid];
            s.id = sid;
            s.handle = handle;
            s.callback = callback;
            s.user_data = user_data;
            s.server = server ? server : "";
            // Set before the event goes out, so a second login on this handle meanwhile gets
            // NMSIM_ERR_BUSY.
            uo->session = sid;

            // "Connecting" reaches the callback before the login's outcome.
            EventObj connecting;
            connecting.source = s.server;
            push_event(st, sid, NMEVT_CONNECTING, connecting);
            // The number the event just received: if next_seq is now 8, the event is 7.
            uint64_t seq = st.next_seq - 1;
            // The event thread itself can't wait here, since it would be waiting for its own
            // delivery. Others wait until the event has left the queue and its callback has
            // finished, or go on after ten seconds.
            if (!on_event_thread(st))
                st.cv.wait_for(c.lk, std::chrono::seconds(10), [&] {
                    return (st.queue.empty() || st.queue.front().seq > seq) &&
                           st.delivering_seq != seq;
                });

            User *target = nullptr;
            // Other calls may have run during the wait, so s and uo are not used again: session
            // and handle are both looked up afresh. A session that was ended meanwhile fails the
            // login.
            Session *sp = find_session(st, sid);
            int err = sp ? check_login(st, user_name, password, sp->server, agent, target)
                         : NMSIM_ERR_NOT_CONNECTED;
            if (err) {
                end_session(st, c.lk, sid);
                // The number is cleared only if it is still this login's, so that a newer session
                // on the handle isn't cut loose.
                if (UserObj *again = get_obj<UserObj>(st.handles, handle, Kind::User))
                    if (again->session == sid) again->session = 0;
                return err;
            }
            sp->user = target->key;
            if (UserObj *again = get_obj<UserObj>(st.handles, handle, Kind::User))
                again->user = target->key;
            uint64_t previous = target->session;
            // The new session takes its place before the old one is killed, so the user already
            // points to the new one at that moment.
            target->session = sid;
            sp->phase = Session::Phase::Active;
            if (Session *old = previous ? find_session(st, previous) : nullptr)
                kill_session(st, *old, NMEVT_LOGGED_IN_ELSEWHERE);
            init_seen(st, *sp, *target);
            set_presence(st, *target, Presence{st.server.config.login_status, {}, {}});
            on_login(st, *target);
            return 0;
        },
        user_name, Secret{}, flags, server, port, callback, user_data, user);
}

NM_EXPORT NMERR NM_CALL NMLogout(NMUSER user) {
    return guarded(
        "NMLogout", false,
        [&](Ctx &c) -> int {
            UserObj *uo;
            if (int e = c.get(user, Kind::User, uo)) return e;
            uint64_t sid = uo->session;
            if (!sid || !find_session(c.st, sid)) return NMSIM_ERR_NOT_LOGGED_IN;
            // Cleared before end_session, which is given the lock; uo is not touched after that
            // call.
            uo->session = 0;
            end_session(c.st, c.lk, sid);
            return 0;
        },
        user);
}

NM_EXPORT NMERR NM_CALL NMReleaseUser(NMUSER *user) {
    return guarded(
        "NMReleaseUser", false,
        [&](Ctx &c) -> int {
            if (!user || !*user) return NMSIM_ERR_BAD_PARM;
            uintptr_t handle = reinterpret_cast<uintptr_t>(*user);
            // Releasing a logged-in user logs him out first.
            if (UserObj *uo = get_obj<UserObj>(c.st.handles, handle, Kind::User);
                uo && uo->session) {
                // The session has to end while the handle still exists, hence the same steps as in
                // NMLogout before the release.
                uint64_t sid = uo->session;
                uo->session = 0;
                end_session(c.st, c.lk, sid);
            }
            return c.release(user, Kind::User, "NMReleaseUser");
        },
        user);
}

NM_EXPORT NMERR NM_CALL NMSetUserStatus(NMUSER user, int status, const char *status_text,
                                        const char *auto_reply) {
    return guarded(
        "NMSetUserStatus", true,
        [&](Ctx &c) -> int {
            User *u;
            if (int e = session_user(c, user, u)) return e;
            // Accepts 1 to 5 and 99; 0 and 6, for instance, are refused and leave the presence as
            // it was.
            if (!(status >= 1 && status <= 5) && status != 99) return NMSIM_ERR_BAD_PARM;
            // Replaces the presence as a whole: a null text or reply becomes empty instead of
            // keeping the earlier one.
            set_presence(
                c.st, *u,
                Presence{status, status_text ? status_text : "", auto_reply ? auto_reply : ""});
            return 0;
        },
        user, status, status_text, auto_reply);
}

NM_EXPORT NMERR NM_CALL NMGetUserID(NMUSER user, char *buffer, int size) {
    return guarded(
        "NMGetUserID", true,
        [&](Ctx &c) -> int {
            UserObj *uo;
            if (int e = c.get(user, Kind::User, uo)) return e;
            // Goes by the user key that a successful login stored on the handle and doesn't check
            // the session.
            User *u = uo->user.empty() ? nullptr : c.st.server.find(uo->user);
            if (!u) return NMSIM_ERR_NOT_LOGGED_IN;
            return text_out(u->id, buffer, size);
        },
        user, buffer, size);
}

NM_EXPORT NMERR NM_CALL NMGetUserFullName(NMUSER user, char *buffer, int size) {
    return guarded(
        "NMGetUserFullName", true,
        [&](Ctx &c) -> int {
            UserObj *uo;
            if (int e = c.get(user, Kind::User, uo)) return e;
            User *u = uo->user.empty() ? nullptr : c.st.server.find(uo->user);
            if (!u) return NMSIM_ERR_NOT_LOGGED_IN;
            return text_out(u->full_name, buffer, size);
        },
        user, buffer, size);
}

} // extern "C"
