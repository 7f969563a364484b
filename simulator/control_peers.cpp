// Control functions that act as a directory user from the server's side.
#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

// Looks up the peer and the conference under the lock and runs body while it is still held, so
// both references stay good. A closed conference gives NMSIM_ERR_NOT_FOUND. Whether the peer
// belongs to the conference is left to the operation called.
template <class Body> int as_peer(const char *peer, int conference, Body body) {
    if (!peer) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        User *p = st.server.find(peer);
        if (!p) return NMSIM_ERR_NOT_FOUND;
        Conference *c = open_conference(st, conference);
        if (!c) return NMSIM_ERR_NOT_FOUND;
        return body(st, *p, *c);
    });
}

} // namespace

extern "C" {

NM_EXPORT int NM_CALL NMSimPeerSetStatus(const char *peer, int status, const char *status_text,
                                         const char *auto_reply) {
    if (!peer || status < 0 || status > 0xFFFF) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        User *p = st.server.find(peer);
        if (!p) return NMSIM_ERR_NOT_FOUND;
        // A user with a session has his presence governed by that session, so it cannot be
        // overridden from here.
        if (p->session) return NMSIM_ERR_BUSY;
        // Going offline first takes him out of his conferences and drops his invitations, so the
        // remaining members get those events before the presence change.
        if (status == 0) leave_all(st, *p);
        // The whole presence is replaced: a null status_text or auto_reply clears the earlier one.
        set_presence(
            st, *p, Presence{status, status_text ? status_text : "", auto_reply ? auto_reply : ""});
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimPeerSend(const char *peer, const char *to, const char *rtf,
                                    int *conference) {
    if (conference) *conference = 0;
    if (!peer || !to || !rtf) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        User *p = st.server.find(peer), *t = st.server.find(to);
        if (!p || !t) return NMSIM_ERR_NOT_FOUND;
        // Both ids may name the same user, and a one-to-one conference needs two different
        // members.
        if (p == t) return NMSIM_ERR_BAD_PARM;
        return send_private(st, *p, *t, rtf, conference);
    });
}

NM_EXPORT int NM_CALL NMSimPeerSendInConference(const char *peer, int conference, const char *rtf) {
    if (!rtf) return NMSIM_ERR_BAD_PARM;
    return as_peer(peer, conference,
                   [&](State &st, User &p, Conference &c) { return send_message(st, c, p, rtf); });
}

NM_EXPORT int NM_CALL NMSimPeerTyping(const char *peer, int conference, int typing) {
    return as_peer(peer, conference, [&](State &st, User &p, Conference &c) {
        return send_typing(st, c, p, typing != 0);
    });
}

// With a conference id the peer must already be in it, though being invited is enough. With 0 a
// new conference is made from the peer and the users listed in with, and to is then invited to it.
NM_EXPORT int NM_CALL NMSimPeerInvite(const char *peer, const char *to, int conference,
                                      const char *with, int *new_conference) {
    if (new_conference) *new_conference = 0;
    if (!peer || !to) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        User *p = st.server.find(peer), *t = st.server.find(to);
        if (!p || !t) return NMSIM_ERR_NOT_FOUND;
        Conference *c = nullptr;
        if (conference) {
            c = open_conference(st, conference);
            if (!c || !find_member(*c, p->key)) return NMSIM_ERR_NOT_FOUND;
        } else {
            std::vector<User *> others;
            // Every name is resolved before the conference is created, so an unknown one fails the
            // call without leaving a half-filled conference behind.
            for (const std::string &id : split_list(with ? with : "")) {
                User *w = st.server.find(id);
                if (!w) return NMSIM_ERR_NOT_FOUND;
                others.push_back(w);
            }
            c = &create_conference(st, *p);
            c->fresh = false;
            // These users are joined outright, with no invitation or join event. The peer himself
            // and repeated names are skipped, so "bob,bob" adds one member. If to is among them,
            // the invite below succeeds without sending anything.
            for (User *w : others)
                if (w != p && !find_member(*c, w->key)) c->members.push_back(Member{w->key, true});
        }
        if (new_conference) *new_conference = c->id;
        return invite(st, *c, *p, *t);
    });
}

// Works without a prior invitation, because join adds a peer who is not yet a member.
NM_EXPORT int NM_CALL NMSimPeerJoin(const char *peer, int conference) {
    return as_peer(peer, conference,
                   [](State &st, User &p, Conference &c) { return join(st, c, p); });
}

// A peer who is only invited is taken as declining, and when the last joined member leaves, the
// conference closes.
NM_EXPORT int NM_CALL NMSimPeerLeave(const char *peer, int conference) {
    return as_peer(peer, conference,
                   [](State &st, User &p, Conference &c) { return leave(st, c, p); });
}

// Valid only for a pending invitation; a joined peer gets NMSIM_ERR_NOT_FOUND and stays in.
NM_EXPORT int NM_CALL NMSimPeerDecline(const char *peer, int conference) {
    return as_peer(peer, conference,
                   [](State &st, User &p, Conference &c) { return decline(st, c, p); });
}

} // extern "C"
