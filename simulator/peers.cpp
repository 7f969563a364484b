// Scripted peers: the rules of the world's users fire on what happens on the
// server and schedule their steps on the simulator's clock; the steps act as
// that user from the server's side.
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

namespace nmsim {

namespace {

// Rules act for users nobody is logged in as; most also need them online.
bool may_act(const User &p, bool need_online) {
    return !p.session && (!need_online || p.presence.status != 0);
}

// Queues only the first step; run_due_actions queues each later one after its predecessor
// succeeds. The limit marks are set here at scheduling time, so a chain that later breaks off
// still counts as fired, while a rule without steps returns before it is marked.
void fire(State &st, User &peer, Rule &r, int conference, const std::string &other) {
    if (r.limit == Rule::Once && r.fired) return;
    // Conference 0 means the trigger had none, as with login and start, so the per-conference
    // limit does not hold such rules back.
    if (r.limit == Rule::PerConference && conference && r.fired_conferences.count(conference))
        return;
    if (!r.steps || r.steps->empty()) return;
    r.fired = true;
    if (conference) r.fired_conferences.insert(conference);
    schedule(st, now_ms(st) + (*r.steps)[0].delay_ms,
             Action{peer.key, r.steps, 0, conference, other});
}

bool matches(const std::string &filter, const std::string &key) {
    return filter.empty() || filter == key;
}

int joined_count(const Conference &c) {
    int n = 0;
    for (const Member &m : c.members)
        n += m.joined ? 1 : 0;
    return n;
}

// Invited members who have not joined pass too; a caller that needs a joined member must check
// that itself.
Conference *member_conference(State &st, int id, const User &p) {
    Conference *c = open_conference(st, id);
    if (!c) return nullptr;
    Member *m = find_member(*c, p.key);
    return m ? c : nullptr;
}

// Runs one step; false ends the chain.
bool execute(State &st, User &p, const Step &s, Action &a) {
    // Comes before the online check because this is the step that can bring an offline peer
    // online.
    if (s.op == "status") {
        if (p.session) return false;
        set_presence(st, p, s.presence);
        return true;
    }
    if (!may_act(p, true)) return false;
    if (s.op == "offline") {
        leave_all(st, p);
        // With status 0 the peer fails may_act from now on, so only a status step can usefully
        // follow in the chain.
        set_presence(st, p, Presence{});
        return true;
    }
    // Without a target the step is aimed at the user the trigger named. The result may be null,
    // which each branch that needs it checks.
    User *other = st.server.find(s.target.empty() ? a.other : s.target);
    if (s.op == "reply" || s.op == "send") {
        Conference *c = s.op == "reply" ? member_conference(st, a.conference, p) : nullptr;
        // A reply goes to the conference only if the peer has joined it; otherwise it falls
        // through to a private message. The member lookup cannot be null here, since
        // member_conference has just found it.
        if (c && find_member(*c, p.key)->joined) return send_message(st, *c, p, s.text) == 0;
        if (!other) return false;
        return send_private(st, p, *other, s.text, &a.conference) == 0;
    }
    if (s.op == "typing") {
        // Falls back to an existing private conference but makes none; without one the chain ends.
        Conference *c = member_conference(st, a.conference, p);
        if (!c && other) c = private_conference(st, p.key, other->key);
        return c && send_typing(st, *c, p, s.typing) == 0;
    }
    if (s.op == "invite") {
        if (!other) return false;
        // A step with extra members gets a new conference even when the current one is open.
        Conference *c = s.with.empty() ? member_conference(st, a.conference, p) : nullptr;
        if (!c) {
            c = &create_conference(st, p);
            c->fresh = false;
            // These members start as joined without an invitation. Unknown ids and the peer
            // himself are skipped.
            for (const std::string &w : s.with)
                if (User *u = st.server.find(w); u && u != &p)
                    c->members.push_back(Member{u->key, true});
        }
        // Stored in the action because run_due_actions copies it for the next step, so later steps
        // work in this conference.
        a.conference = c->id;
        return invite(st, *c, p, *other) == 0;
    }
    Conference *c = open_conference(st, a.conference);
    if (!c) return false;
    if (s.op == "join") return join(st, *c, p) == 0;
    if (s.op == "leave") return leave(st, *c, p) == 0;
    if (s.op == "decline") return decline(st, *c, p) == 0;
    return false;
}

} // namespace

void on_message(State &st, Conference &c, const User &from, User &to) {
    if (!may_act(to, true)) return;
    for (Rule &r : to.rules) {
        if (r.on != "message") continue;
        // "from any" means from a person at a client, so peers never talk in circles.
        if (r.filter.empty() ? !from.session : r.filter != from.key) continue;
        // Invited users who have not joined do not count: two joined and one invited still passes
        // as private.
        if (r.private_only && joined_count(c) != 2) continue;
        fire(st, to, r, c.id, from.key);
    }
}

// For peers who observe a message as neither its sender nor its recipient. The recipient is handed
// to fire as the other user, so a step without a target addresses him, not the sender.
void on_sent(State &st, Conference &c, const User &from, const User &to) {
    for (const std::string &key : st.server.scripted) {
        User *p = st.server.find(key);
        if (!p || p == &from || p == &to || !may_act(*p, true)) continue;
        for (Rule &r : p->rules) {
            if (r.on != "sent" || !matches(r.filter, from.key) || !matches(r.to, to.key)) continue;
            if (r.private_only && joined_count(c) != 2) continue;
            fire(st, *p, r, c.id, to.key);
        }
    }
}

void on_invited(State &st, Conference &c, const User &inviter, User &invitee) {
    if (!may_act(invitee, true)) return;
    for (Rule &r : invitee.rules)
        if (r.on == "invited" && matches(r.filter, inviter.key))
            fire(st, invitee, r, c.id, inviter.key);
}

// Reacts for members already joined; the joiner is left out so that no peer answers his own
// arrival.
void on_joined(State &st, Conference &c, const User &joiner) {
    std::vector<std::string> members;
    for (const Member &m : c.members)
        if (m.joined && m.user != joiner.key) members.push_back(m.user);
    for (const std::string &key : members) {
        User *p = st.server.find(key);
        if (!p || p->rules.empty() || !may_act(*p, true)) continue;
        for (Rule &r : p->rules)
            if (r.on == "joined" && matches(r.filter, joiner.key))
                fire(st, *p, r, c.id, joiner.key);
    }
}

void on_login(State &st, const User &u) {
    for (const std::string &key : st.server.scripted) {
        User *p = st.server.find(key);
        // Offline peers may react to a login, but unless something else brings them online first,
        // their chain must open with a status step.
        if (!p || p == &u || !may_act(*p, false)) continue;
        for (Rule &r : p->rules)
            if (r.on == "login" && matches(r.filter, u.key)) fire(st, *p, r, 0, u.key);
    }
}

void on_start(State &st) {
    for (const std::string &key : st.server.scripted) {
        User *p = st.server.find(key);
        if (!p) continue;
        // No may_act check is made here; execute checks when the step comes due.
        for (Rule &r : p->rules)
            if (r.on == "start") fire(st, *p, r, 0, {});
    }
}

std::optional<int64_t> next_due(const State &st) {
    if (st.actions.empty()) return std::nullopt;
    // The map is ordered by due time first, so its first key holds the earliest.
    return st.actions.begin()->first.first;
}

int run_due_actions(State &st, int64_t until) {
    int ran = 0;
    // The bound only stops a world whose rules keep triggering each other at
    // no delay; no sensible script comes near it.
    while (!st.actions.empty() && st.actions.begin()->first.first <= until && ran < 100000) {
        // Taken out of the map before it runs, so the step can schedule further actions while the
        // node keeps this one alive.
        auto node = st.actions.extract(st.actions.begin());
        int64_t due = node.key().first;
        // The manual clock moves to each action's time, never back. From 0 with an action due at
        // 300 and until 1000, the step sees 300, and rules it fires count their delays from there.
        if (st.manual_clock && st.manual_now < due) st.manual_now = due;
        Action &a = node.mapped();
        ++ran;
        User *p = st.server.find(a.peer);
        if (!p || a.index >= a.steps->size()) continue;
        if (!execute(st, *p, (*a.steps)[a.index], a)) continue;
        if (a.index + 1 < a.steps->size()) {
            Action next = a;
            ++next.index;
            // Counted from the due time, not the current time, so a late run does not shift the
            // rest. Due at 1200 but run at 1250, a step followed by a delay of 300 gives 1500.
            schedule(st, due + (*a.steps)[next.index].delay_ms, std::move(next));
        }
    }
    return ran;
}

} // namespace nmsim
