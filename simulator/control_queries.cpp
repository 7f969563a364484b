// Control functions that look into the library: handle accounting, the call
// log, the server's state and a few direct questions about it.
#include <nlohmann/json.hpp>

#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

// Builds the whole dump from live state, so the caller must hold the lock throughout.
nlohmann::json state_json(State &st) {
    using nlohmann::json;
    json users = json::array();
    for (const std::string &key : st.server.order) {
        const User *u = st.server.find(key);
        if (!u) continue;
        json folders = json::array();
        for (const Folder &f : u->folders) {
            json contacts = json::array();
            for (const FolderContact &fc : f.contacts) {
                // A contact may name a user the server does not know; his stored key then serves
                // as the id.
                const User *x = st.server.find(fc.user);
                contacts.push_back(
                    {{"id", x ? x->id : fc.user}, {"display_name", fc.display_name}});
            }
            // Folder 0 is shown as "root" whatever name it carries.
            folders.push_back({{"name", f.id == 0 ? "root" : f.name},
                               {"sequence", f.sequence},
                               {"contacts", std::move(contacts)}});
        }
        // The "id" of a privacy entry is its dn, unlike the "id" of a user or contact.
        auto entries = [](const std::vector<PrivacyEntry> &list) {
            json out = json::array();
            for (const PrivacyEntry &e : list)
                out.push_back({{"id", e.dn}, {"name", e.name}});
            return out;
        };
        users.push_back({{"id", u->id},
                         {"dn", st.server.dn_of(*u)},
                         {"full_name", u->full_name},
                         {"display_id", u->display_id},
                         {"status", u->presence.status},
                         {"status_text", u->presence.text},
                         {"auto_reply", u->presence.auto_reply},
                         {"logged_in", active_session(st, *u) != nullptr},
                         {"folders", std::move(folders)},
                         {"privacy",
                          {{"default_deny", u->privacy.default_deny},
                           {"may_modify", u->privacy.may_modify},
                           {"allowed", entries(u->privacy.allowed)},
                           {"blocked", entries(u->privacy.denied)}}}});
    }
    json conferences = json::array();
    // Closed conferences are listed too, marked by "closed", so their messages can still be read.
    for (const auto &[id, c] : st.server.conferences) {
        json participants = json::array(), invitees = json::array(), messages = json::array();
        for (const Member &m : c.members)
            (m.joined ? participants : invitees).push_back(m.user);
        for (const StoredMessage &m : c.messages)
            messages.push_back({{"from", m.from},
                                {"text", m.text},
                                {"to", m.recipients},
                                {"undelivered", m.undelivered},
                                {"sequence", m.sequence}});
        conferences.push_back({{"id", id},
                               {"closed", c.closed},
                               {"secure", c.secure},
                               {"participants", std::move(participants)},
                               {"invitees", std::move(invitees)},
                               {"messages", std::move(messages)}});
    }
    return json{{"world", st.world_source},
                {"clock_ms", now_ms(st)},
                {"initialized", st.init_count > 0},
                {"live_handles", st.handles.live()},
                {"double_releases", st.double_releases},
                {"invalid_handle_uses", st.invalid_uses},
                {"queued_events", st.queue.size()},
                {"pending_actions", st.actions.size()},
                {"users", std::move(users)},
                {"conferences", std::move(conferences)}};
}

// Lists the keys of either the joined or the invited members, separated by commas. With a and c
// joined and b invited, `joined` true gives "a,c" and false gives "b".
std::string join_members(const Conference &c, bool joined) {
    std::string out;
    for (const Member &m : c.members)
        if (m.joined == joined) out += (out.empty() ? "" : ",") + m.user;
    return out;
}

} // namespace

extern "C" {

NM_EXPORT int NM_CALL NMSimLiveHandles(void) {
    return control_call([](State &st, auto &) { return st.handles.live(); });
}

NM_EXPORT int NM_CALL NMSimLiveHandlesOfKind(int kind) {
    // The range check comes before the cast, so no number outside the known kinds becomes a Kind.
    if (kind < NMSIM_HANDLE_USER || kind > NMSIM_HANDLE_MESSAGE) return NMSIM_ERR_BAD_PARM;
    return control_call(
        [&](State &st, auto &) { return st.handles.live_of(static_cast<Kind>(kind)); });
}

NM_EXPORT int NM_CALL NMSimLiveHandleReport(char *buffer, int size) {
    return control_call(
        [&](State &st, auto &) { return text_out_length(st.handles.report(), buffer, size); });
}

// Ctx::release adds to this when the handle is not live under the expected kind. A null handle is
// refused earlier and not counted.
NM_EXPORT int NM_CALL NMSimDoubleReleases(void) {
    return control_call([](State &st, auto &) { return st.double_releases; });
}

// Ctx::get adds to this for a handle that is not live under the expected kind; a null one is a bad
// parameter and not counted.
NM_EXPORT int NM_CALL NMSimInvalidHandleUses(void) {
    return control_call([](State &st, auto &) { return st.invalid_uses; });
}

// Counts calls that went through record_call, those with an injected fault included, whether or
// not logging is on. A call still delayed or held is not counted yet. "*" gives the total, and a
// name never called gives 0.
NM_EXPORT int NM_CALL NMSimCallCount(const char *function) {
    if (!function) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) {
        if (std::string(function) == "*") return st.call_total;
        auto it = st.call_counts.find(function);
        return it == st.call_counts.end() ? 0 : it->second;
    });
}

// One line per call, oldest first. record_call keeps the last 20000 lines, so after a long run the
// log can hold fewer calls than NMSimCallCount reports.
NM_EXPORT int NM_CALL NMSimCallLog(char *buffer, int size) {
    return control_call([&](State &st, auto &) {
        std::string all;
        for (const std::string &l : st.call_log)
            all += l + "\n";
        return text_out_length(all, buffer, size);
    });
}

NM_EXPORT int NM_CALL NMSimClearCallLog(void) {
    return control_call([](State &st, auto &) {
        st.call_log.clear();
        st.call_counts.clear();
        // The slots point into call_counts, so both must be cleared under the same lock. A slot
        // left behind would make record_call write through a dangling pointer.
        st.call_count_slots.clear();
        st.call_total = 0;
        return 0;
    });
}

// Turning logging off keeps the lines already written, and the counts go on. guarded() then also
// skips formatting the arguments.
NM_EXPORT int NM_CALL NMSimSetCallLogging(int on) {
    return control_call([&](State &st, auto &) {
        st.call_logging = on != 0;
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimServerState(char *buffer, int size) {
    return control_call([&](State &st, auto &) {
        // Stored text may hold bytes that are not valid UTF-8. The replace handler puts a
        // substitute character there; the default one would throw, and control_call would turn
        // that into NMSIM_ERR_BAD_PARM.
        std::string text =
            state_json(st).dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
        return text_out_length(text, buffer, size);
    });
}

// Either output may be null and is then skipped. The message is the last one addressed to the
// user, even if he was offline or blocked the sender.
NM_EXPORT int NM_CALL NMSimLastMessage(const char *to, char *from, int from_size, char *text,
                                       int text_size) {
    if (!to) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        auto it = st.server.inbox_last.find(lower(to));
        if (it == st.server.inbox_last.end()) return NMSIM_ERR_NOT_FOUND;
        const User *sender = st.server.find(it->second.from);
        // Falls back to the stored key when the sender is not a known user.
        if (from) text_out(sender ? sender->id : it->second.from, from, from_size);
        if (text) text_out(it->second.text, text, text_size);
        return 0;
    });
}

// Covers undelivered messages as well, and does not shrink when send_message trims a conference's
// history. A name without messages, known or not, gives 0.
NM_EXPORT int NM_CALL NMSimMessageCount(const char *to) {
    if (!to) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) {
        auto it = st.server.inbox_count.find(lower(to));
        return it == st.server.inbox_count.end() ? 0 : it->second;
    });
}

// Status and text are both optional, so passing null for both just tests whether the user exists.
NM_EXPORT int NM_CALL NMSimUserStatus(const char *user, int *status, char *text, int size) {
    if (!user) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        const User *u = st.server.find(user);
        if (!u) return NMSIM_ERR_NOT_FOUND;
        if (status) *status = u->presence.status;
        if (text) text_out(u->presence.text, text, size);
        return 0;
    });
}

// A null name, an unknown user and one who is logged out all give 0.
NM_EXPORT int NM_CALL NMSimIsLoggedIn(const char *user) {
    if (!user) return 0;
    return control_call([&](State &st, auto &) {
        const User *u = st.server.find(user);
        return u && active_session(st, *u) ? 1 : 0;
    });
}

// Finds the newest open conference with both users in it. Unlike private_conference, it accepts
// invited members and further participants. 0 means there is none.
NM_EXPORT int NM_CALL NMSimFindConference(const char *user_a, const char *user_b) {
    if (!user_a || !user_b) return 0;
    return control_call([&](State &st, auto &) {
        std::string a = lower(user_a), b = lower(user_b);
        for (auto it = st.server.conferences.rbegin(); it != st.server.conferences.rend(); ++it) {
            Conference &c = it->second;
            if (!c.closed && find_member(c, a) && find_member(c, b)) return c.id;
        }
        return 0;
    });
}

// A closed conference is still found here, but close_if_empty has cleared its members, so both
// lists come out empty. Only an id that was never used gives NMSIM_ERR_NOT_FOUND.
NM_EXPORT int NM_CALL NMSimConferenceMembers(int conference, char *participants,
                                             int participants_size, char *invitees,
                                             int invitees_size) {
    return control_call([&](State &st, auto &) -> int {
        auto it = st.server.conferences.find(conference);
        if (it == st.server.conferences.end()) return NMSIM_ERR_NOT_FOUND;
        if (participants) text_out(join_members(it->second, true), participants, participants_size);
        if (invitees) text_out(join_members(it->second, false), invitees, invitees_size);
        return 0;
    });
}

// Overrides, for this one conference, the value create_conference took from the server's
// configuration. The members get no event about it.
NM_EXPORT int NM_CALL NMSimSetConferenceSecure(int conference, int secure) {
    return control_call([&](State &st, auto &) -> int {
        auto it = st.server.conferences.find(conference);
        if (it == st.server.conferences.end()) return NMSIM_ERR_NOT_FOUND;
        it->second.secure = secure != 0;
        return 0;
    });
}

} // extern "C"
