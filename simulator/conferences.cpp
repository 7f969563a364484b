// Conferences on the simulated server: membership, invitations, messages and
// typing notices, and the events each change sends to the other members.
#include <algorithm>

#include "simulator/nmsim_control.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

namespace nmsim {

namespace {

// Status 0 is the one value treated as offline.
bool is_online(const User &u) { return u.presence.status != 0; }

// Sends an event about `about` to every joined member but `about` himself.
void tell_members(State &st, Conference &c, const User &about, unsigned type) {
    for (const Member &m : c.members) {
        // Invited members hear nothing until they join.
        if (!m.joined || m.user == about.key) continue;
        if (User *to = st.server.find(m.user))
            deliver(st, *to, type, about_event(st, *to, about, c.id));
    }
}

// Closes the conference once nobody in it is joined, which also drops open invitations. The record
// stays in the map with its messages, so its id remains known to NMSimServerState.
void close_if_empty(Conference &c) {
    bool any =
        std::any_of(c.members.begin(), c.members.end(), [](const Member &m) { return m.joined; });
    if (!any) {
        c.closed = true;
        c.members.clear();
    }
}

} // namespace

// Gives null for an unknown id and for a closed conference alike.
Conference *open_conference(State &st, int id) {
    auto it = st.server.conferences.find(id);
    return it == st.server.conferences.end() || it->second.closed ? nullptr : &it->second;
}

// Compares keys exactly, so a caller with a name in another case must lower it first. The pointer
// leads into c.members and must not be used after that member is erased.
Member *find_member(Conference &c, const std::string &user) {
    for (Member &m : c.members)
        if (m.user == user) return &m;
    return nullptr;
}

// The creator is joined at once and no event is sent. Ids rise with each conference, which
// private_conference relies on to find the newest.
Conference &create_conference(State &st, const User &creator) {
    int id = st.server.next_conference++;
    Conference &c = st.server.conferences[id];
    c.id = id;
    c.secure = st.server.config.secure_conferences;
    c.members.push_back(Member{creator.key, true});
    return c;
}

int add_recipient(State &st, Conference &c, User &actor, User &target) {
    Member *me = find_member(c, actor.key);
    if (!me || !me->joined) return NMSIM_ERR_NOT_FOUND;
    // Joined or already invited: success, with no second invitation.
    if (find_member(c, target.key)) return 0;
    // The first recipient of a fresh conference makes a one-to-one
    // conversation: he is in it at once and learns of it with the first
    // message. Anyone added later is invited.
    if (c.fresh && c.members.size() == 1) {
        c.fresh = false;
        c.members.push_back(Member{target.key, true});
        // send_message uses this pair to put back a partner who has left.
        c.private_pair = {actor.key, target.key};
        return 0;
    }
    return invite(st, c, actor, target);
}

// Does not check that the actor is a member; add_recipient does so before it calls here.
int invite(State &st, Conference &c, User &actor, User &target) {
    if (find_member(c, target.key)) return 0;
    c.private_pair.clear();
    c.fresh = false;
    c.members.push_back(Member{target.key, false});
    // A target who is offline or blocks the actor still becomes an invited member. He just gets no
    // invitation event.
    if (is_online(target) && !blocks(st.server, target, actor)) {
        EventObj ev;
        ev.source = st.server.dn_of(actor);
        ev.contact = contact_view(st, target, actor);
        ev.conference = c.id;
        deliver(st, target, NMEVT_CONF_INVITE, std::move(ev));
    }
    // The target is not joined yet, so this reaches the joined members, the actor among them.
    tell_members(st, c, target, NMEVT_CONF_INVITE_NOTIFY);
    on_invited(st, c, actor, target);
    return 0;
}

// Accepts an invited user and an uninvited one alike: the first has his entry switched to joined,
// the second gets a new one.
int join(State &st, Conference &c, User &actor) {
    Member *m = find_member(c, actor.key);
    if (m && m->joined) return 0;
    if (m)
        m->joined = true;
    else
        c.members.push_back(Member{actor.key, true});
    c.fresh = false;
    // Someone outside the pair joining ends the one-to-one conversation, also
    // when a partner who left makes room for him: nobody is put back then.
    bool in_pair =
        std::find(c.private_pair.begin(), c.private_pair.end(), actor.key) != c.private_pair.end();
    // With the pair {a, b} and b gone, c joining gives two members, yet c is not in the pair, so
    // it is cleared. If b himself comes back, the pair stays.
    if (c.members.size() > 2 || !in_pair) c.private_pair.clear();
    tell_members(st, c, actor, NMEVT_CONF_JOINED);
    on_joined(st, c, actor);
    return 0;
}

int leave(State &st, Conference &c, User &actor) {
    auto it = std::find_if(c.members.begin(), c.members.end(),
                           [&](const Member &m) { return m.user == actor.key; });
    if (it == c.members.end()) return NMSIM_ERR_NOT_FOUND;
    // For someone who was only invited, leaving means declining, and the others get the reject
    // event instead of the left event.
    if (!it->joined) return decline(st, c, actor);
    // private_pair is left alone here, so when b leaves the pair {a, b}, the next message from a
    // brings him back.
    c.members.erase(it);
    tell_members(st, c, actor, NMEVT_CONF_LEFT);
    close_if_empty(c);
    return 0;
}

// Works for open invitations only; a joined member gets NMSIM_ERR_NOT_FOUND. The number of joined
// members does not change, so there is no need to check for an empty conference.
int decline(State &st, Conference &c, User &actor) {
    auto it = std::find_if(c.members.begin(), c.members.end(),
                           [&](const Member &m) { return m.user == actor.key && !m.joined; });
    if (it == c.members.end()) return NMSIM_ERR_NOT_FOUND;
    c.members.erase(it);
    tell_members(st, c, actor, NMEVT_CONF_REJECT);
    return 0;
}

// Returns 0 even when no recipient could be reached; the sender learns of that through
// NMEVT_UNDELIVERABLE events.
int send_message(State &st, Conference &c, User &actor, const std::string &text) {
    Member *me = find_member(c, actor.key);
    if (!me || !me->joined) return NMSIM_ERR_NOT_FOUND;
    // A partner who left the one-to-one conversation is put back as joined, with no join event.
    // This must come before the loop below, or he would miss the message.
    for (const std::string &key : c.private_pair)
        if (key != actor.key && !find_member(c, key)) c.members.push_back(Member{key, true});

    StoredMessage rec{actor.key, text, {}, {}, ++st.server.messages_stored};
    std::vector<User *> reached;
    for (const Member &m : c.members) {
        if (!m.joined || m.user == actor.key) continue;
        User *to = st.server.find(m.user);
        if (!to) continue;
        rec.recipients.push_back(to->key);
        // Counted before the delivery check, so the inbox count and last message also cover
        // messages that could not be delivered.
        ++st.server.inbox_count[to->key];
        st.server.inbox_last[to->key] = StoredMessage{actor.key, text, {}, {}};
        if (!is_online(*to) || blocks(st.server, *to, actor)) {
            // The sender sees him offline: the message cannot be delivered.
            rec.undelivered.push_back(to->key);
            deliver(st, actor, NMEVT_UNDELIVERABLE,
                    EventObj{{}, 0, {}, contact_view(st, actor, *to), c.id, std::nullopt});
            continue;
        }
        EventObj ev;
        ev.source = st.server.dn_of(actor);
        ev.conference = c.id;
        ev.message = MessageObj{c.id, to->key, text};
        deliver(st, *to, NMEVT_MESSAGE, std::move(ev));
        int s = to->presence.status;
        // Offline was ruled out above, so a status other than 0, 1 and 2 with a reply text set
        // answers the sender at once.
        if (s != 1 && s != 2 && !to->presence.auto_reply.empty()) {
            EventObj reply;
            reply.source = st.server.dn_of(*to);
            reply.conference = c.id;
            reply.message = MessageObj{c.id, actor.key, to->presence.auto_reply};
            deliver(st, actor, NMEVT_AUTO_REPLY, std::move(reply));
        }
        reached.push_back(to);
    }
    // Stored before the hooks run, so they find the message already in the history.
    c.messages.push_back(std::move(rec));
    while (c.messages.size() > kMaxStoredMessages)
        c.messages.pop_front();
    int id = c.id;
    for (User *to : reached) {
        // Looked up by id on each turn, so the hooks stop once the conference is closed or gone.
        Conference *cc = open_conference(st, id);
        if (!cc) break;
        on_message(st, *cc, actor, *to);
        on_sent(st, *cc, actor, *to);
    }
    return 0;
}

int send_typing(State &st, Conference &c, User &actor, bool typing) {
    Member *me = find_member(c, actor.key);
    if (!me || !me->joined) return NMSIM_ERR_NOT_FOUND;
    for (const Member &m : c.members) {
        if (!m.joined || m.user == actor.key) continue;
        User *to = st.server.find(m.user);
        // Someone who blocks the actor is skipped without a report to the sender, unlike in
        // send_message.
        if (!to || blocks(st.server, *to, actor)) continue;
        EventObj ev;
        ev.source = st.server.dn_of(actor);
        ev.conference = c.id;
        deliver(st, *to, typing ? NMEVT_TYPING : NMEVT_STOPPED_TYPING, std::move(ev));
    }
    return 0;
}

void leave_all(State &st, User &u) {
    // leave and decline change or close a conference but do not erase it from the map, so the loop
    // stays valid.
    for (auto &[id, c] : st.server.conferences) {
        if (c.closed) continue;
        if (Member *m = find_member(c, u.key)) {
            if (m->joined)
                leave(st, c, u);
            else
                decline(st, c, u);
        }
    }
}

int send_private(State &st, User &from, User &to, const std::string &text, int *conference) {
    Conference *c = private_conference(st, from.key, to.key);
    if (!c) {
        c = &create_conference(st, from);
        add_recipient(st, *c, from, to);
    }
    // Written before sending, so the caller has the id even if send_message returns an error.
    if (conference) *conference = c->id;
    return send_message(st, *c, from, text);
}

Conference *private_conference(State &st, const std::string &a, const std::string &b) {
    for (auto it = st.server.conferences.rbegin(); it != st.server.conferences.rend(); ++it) {
        Conference &c = it->second;
        // Exactly two members, both joined. Once a partner has left, the conference no longer
        // matches, and send_private starts a new one.
        if (c.closed || c.members.size() != 2) continue;
        Member *ma = find_member(c, lower(a));
        Member *mb = find_member(c, lower(b));
        if (ma && mb && ma->joined && mb->joined) return &c;
    }
    return nullptr;
}

} // namespace nmsim
