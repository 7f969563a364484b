// Conferences and messages through the interface: each call acts as the
// handle's owner on the server's conference (conferences.cpp).
#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

// Looks up the acting user and the conference afresh from the stored id and owner key. The owner
// is checked first, so an owner who fails online_owner gets that error even when the conference is
// gone too. On any error conf is null and must not be used.
int resolve(Ctx &c, int id, const std::string &owner, User *&u, Conference *&conf) {
    conf = nullptr;
    if (int e = online_owner(c, owner, u)) return e;
    conf = open_conference(c.st, id);
    return conf ? 0 : NMSIM_ERR_NOT_FOUND;
}

// The same for a handle: its reference supplies the conference id and the owner. When the handle
// itself is refused, u and conf are not set at all, so callers must return before touching them.
int resolve(Ctx &c, NMCONFERENCE handle, User *&u, Conference *&conf) {
    ConferenceRef *ref;
    if (int e = c.get(handle, Kind::Conference, ref)) return e;
    return resolve(c, ref->conference, ref->owner, u, conf);
}

// A recipient named by user id, distinguished name or the display name of
// one of the owner's folder contacts.
User *recipient(State &st, const User &owner, const std::string &name) {
    if (User *x = st.server.find(name)) return x;
    // A name with "=" in it that matches no user this way still goes on to the display names
    // below.
    if (name.find('=') != std::string::npos)
        if (User *x = st.server.find(id_from_dn(name))) return x;
    for (const Folder &f : owner.folders)
        for (const FolderContact &fc : f.contacts)
            if (iequals(fc.display_name, name)) return st.server.find(fc.user);
    return nullptr;
}

// Reject and leave act, then give the reference back whatever the outcome.
template <class Act> int act_and_release(const char *name, NMCONFERENCE *conference, Act act) {
    return guarded(
        name, true,
        [&](Ctx &c) -> int {
            if (!conference || !*conference) return NMSIM_ERR_BAD_PARM;
            User *u;
            Conference *conf;
            int result = resolve(c, *conference, u, conf);
            // A handle that is not valid has nothing to give back. Other errors, such as a
            // conference that no longer exists, skip act but still reach the release, so the
            // caller is not left holding a reference it cannot use.
            if (result == NMSIM_ERR_INVALID_HANDLE) return result;
            if (result == 0) result = act(c.st, *conf, *u);
            // The caller gets the outcome of resolve or act; the result of the release is dropped.
            c.release(conference, Kind::Conference, name);
            return result;
        },
        conference);
}

} // namespace

extern "C" {

NM_EXPORT NMERR NM_CALL NMCreateConference(NMUSER user, NMCONFERENCE *conference) {
    return guarded(
        "NMCreateConference", true,
        [&](Ctx &c) -> int {
            if (!conference) return NMSIM_ERR_BAD_PARM;
            *conference = nullptr;
            User *u;
            if (int e = session_user(c, user, u)) return e;
            Conference &conf = create_conference(c.st, *u);
            // The reference holds the conference id and the owner's key instead of pointers, so
            // each later call has to look both up again through resolve.
            c.put(conference, Kind::Conference, "NMCreateConference",
                  ConferenceRef{conf.id, u->key});
            return 0;
        },
        user, conference);
}

// The flags are handed to guarded with the other arguments but do not affect how the user joins.
NM_EXPORT NMERR NM_CALL NMJoinConference(NMCONFERENCE conference, int flags) {
    return guarded(
        "NMJoinConference", true,
        [&](Ctx &c) -> int {
            User *u;
            Conference *conf;
            if (int e = resolve(c, conference, u, conf)) return e;
            return join(c.st, *conf, *u);
        },
        conference, flags);
}

NM_EXPORT NMERR NM_CALL NMRejectConference(NMCONFERENCE *conference) {
    return act_and_release(
        "NMRejectConference", conference,
        [](State &st, Conference &conf, User &u) { return decline(st, conf, u); });
}

NM_EXPORT NMERR NM_CALL NMLeaveConference(NMCONFERENCE *conference, const char *text) {
    (void)text; // the server keeps no parting words
    return act_and_release("NMLeaveConference", conference,
                           [](State &st, Conference &conf, User &u) { return leave(st, conf, u); });
}

// Gives back the handle alone: neither leave nor decline is called, and the owner and conference
// are not looked up, so neither can make this call fail.
NM_EXPORT NMERR NM_CALL NMReleaseConference(NMCONFERENCE *conference) {
    return guarded(
        "NMReleaseConference", false,
        [&](Ctx &c) -> int {
            return c.release(conference, Kind::Conference, "NMReleaseConference");
        },
        conference);
}

NM_EXPORT NMERR NM_CALL NMGetConferenceContacts(NMCONFERENCE conference,
                                                NMCONTACTARRAY *participants,
                                                int *participant_count, NMCONTACTARRAY *invitees,
                                                int *invitee_count) {
    return guarded(
        "NMGetConferenceContacts", true,
        [&](Ctx &c) -> int {
            // Each output may be null. Those given are cleared before the first check, so a failed
            // call leaves null arrays and zero counts.
            if (participants) *participants = nullptr;
            if (invitees) *invitees = nullptr;
            if (participant_count) *participant_count = 0;
            if (invitee_count) *invitee_count = 0;
            User *u;
            Conference *conf;
            if (int e = resolve(c, conference, u, conf)) return e;
            ContactArrayObj joined, invited;
            // Splits the members by whether they have joined: with two joined and one still
            // invited, the counts are 2 and 1. A member whose user the server no longer finds is
            // in neither list.
            for (const Member &m : conf->members)
                if (const User *x = c.st.server.find(m.user))
                    (m.joined ? joined : invited).items.push_back(contact_view(c.st, *u, *x));
            // The counts are taken before the lists are moved into their handles; afterwards the
            // vectors could be empty.
            if (participant_count) *participant_count = static_cast<int>(joined.items.size());
            if (invitee_count) *invitee_count = static_cast<int>(invited.items.size());
            if (participants)
                c.put(participants, Kind::ContactArray, "NMGetConferenceContacts",
                      std::move(joined));
            if (invitees)
                c.put(invitees, Kind::ContactArray, "NMGetConferenceContacts", std::move(invited));
            return 0;
        },
        conference, participants, participant_count, invitees, invitee_count);
}

NM_EXPORT NMERR NM_CALL NMAddConferenceRecipient(NMCONFERENCE conference, const char *name,
                                                 int flags) {
    return guarded(
        "NMAddConferenceRecipient", true,
        [&](Ctx &c) -> int {
            if (!name) return NMSIM_ERR_BAD_PARM;
            User *u;
            Conference *conf;
            if (int e = resolve(c, conference, u, conf)) return e;
            // Resolved from the owner's side, since a display name counts only if it is in one of
            // the owner's own folders.
            User *x = recipient(c.st, *u, name);
            if (!x) return NMSIM_ERR_NOT_FOUND;
            // The owner cannot be added to the conference through this call, under whichever name
            // the lookup found them.
            if (x == u) return NMSIM_ERR_BAD_PARM;
            return add_recipient(c.st, *conf, *u, *x);
        },
        conference, name, flags);
}

NM_EXPORT int NM_CALL NMAreConferencesEqual(NMCONFERENCE a, NMCONFERENCE b) {
    // Kept apart from the status that guarded returns, because this function answers yes or no: a
    // null or refused handle, or any other failure, reads as 0, "not equal".
    int answer = 0;
    int r = guarded(
        "NMAreConferencesEqual", true,
        [&](Ctx &c) -> int {
            if (!a || !b) return 0;
            ConferenceRef *x, *y;
            if (c.get(a, Kind::Conference, x) || c.get(b, Kind::Conference, y)) return 0;
            // Compares conference ids, not handles, so two handles to one conference are equal
            // even when their owners differ. Whether that conference still exists is not checked.
            answer = x->conference == y->conference ? 1 : 0;
            return 0;
        },
        a, b);
    return r == 0 ? answer : 0;
}

NM_EXPORT NMERR NM_CALL NMIsConferenceSecure(NMCONFERENCE conference, int *secure) {
    return guarded(
        "NMIsConferenceSecure", true,
        [&](Ctx &c) -> int {
            if (!secure) return NMSIM_ERR_BAD_PARM;
            *secure = 0;
            ConferenceRef *ref;
            if (int e = c.get(conference, Kind::Conference, ref)) return e;
            // Looks directly in the server's table instead of going through resolve, so the owner
            // does not have to be online to ask.
            auto it = c.st.server.conferences.find(ref->conference);
            if (it == c.st.server.conferences.end()) return NMSIM_ERR_NOT_FOUND;
            *secure = it->second.secure ? 1 : 0;
            return 0;
        },
        conference, secure);
}

NM_EXPORT NMERR NM_CALL NMSendTyping(NMCONFERENCE conference, int typing) {
    return guarded(
        "NMSendTyping", true,
        [&](Ctx &c) -> int {
            User *u;
            Conference *conf;
            if (int e = resolve(c, conference, u, conf)) return e;
            return send_typing(c.st, *conf, *u, typing != 0);
        },
        conference, typing);
}

NM_EXPORT NMERR NM_CALL NMCreateMessage(NMCONFERENCE conference, NMMESSAGE *message) {
    return guarded(
        "NMCreateMessage", true,
        [&](Ctx &c) -> int {
            if (!message) return NMSIM_ERR_BAD_PARM;
            *message = nullptr;
            User *u;
            Conference *conf;
            if (int e = resolve(c, conference, u, conf)) return e;
            // The message starts with empty text and keeps the conference id and owner key, not
            // the handle it was made from. NMSendMessage works from these two, so it does not need
            // that handle again.
            c.put(message, Kind::Message, "NMCreateMessage", MessageObj{conf->id, u->key, {}});
            return 0;
        },
        conference, message);
}

NM_EXPORT NMERR NM_CALL NMSetMessageText(NMMESSAGE message, const char *text) {
    return guarded(
        "NMSetMessageText", true,
        [&](Ctx &c) -> int {
            if (!text) return NMSIM_ERR_BAD_PARM;
            MessageObj *m;
            if (int e = c.get(message, Kind::Message, m)) return e;
            // Replaces any earlier text and changes the message object alone; the server sees
            // nothing until NMSendMessage.
            m->text = text;
            return 0;
        },
        message, text);
}

NM_EXPORT NMERR NM_CALL NMSendMessage(NMMESSAGE message) {
    return guarded(
        "NMSendMessage", true,
        [&](Ctx &c) -> int {
            MessageObj *m;
            if (int e = c.get(message, Kind::Message, m)) return e;
            User *u;
            Conference *conf;
            // Checked again at sending time: the owner may have gone offline or the conference may
            // have closed since NMCreateMessage.
            if (int e = resolve(c, m->conference, m->owner, u, conf)) return e;
            // A copy, so that what send_message works on does not depend on the message object.
            // The message is not released here; the caller does that with NMReleaseMessage.
            std::string text = m->text;
            return send_message(c.st, *conf, *u, text);
        },
        message);
}

NM_EXPORT NMERR NM_CALL NMReleaseMessage(NMMESSAGE *message) {
    return guarded(
        "NMReleaseMessage", false,
        [&](Ctx &c) -> int { return c.release(message, Kind::Message, "NMReleaseMessage"); },
        message);
}

// Needs just the message handle, so the text can still be read when the conference is gone or the
// owner is offline.
NM_EXPORT NMERR NM_CALL NMGetMessageText(NMMESSAGE message, char *buffer, int size) {
    return guarded(
        "NMGetMessageText", true,
        [&](Ctx &c) -> int {
            MessageObj *m;
            if (int e = c.get(message, Kind::Message, m)) return e;
            return text_out(m->text, buffer, size);
        },
        message, buffer, size);
}

NM_EXPORT NMERR NM_CALL NMGetMessageConference(NMMESSAGE message, NMCONFERENCE *conference) {
    return guarded(
        "NMGetMessageConference", true,
        [&](Ctx &c) -> int {
            if (!conference) return NMSIM_ERR_BAD_PARM;
            *conference = nullptr;
            MessageObj *m;
            if (int e = c.get(message, Kind::Message, m)) return e;
            if (!c.st.server.conferences.count(m->conference)) return NMSIM_ERR_NOT_FOUND;
            // The new reference takes over the message's owner, so calls through it act as the
            // same user. Each successful call puts out a conference handle that the caller gives
            // back with NMReleaseConference.
            ConferenceRef ref{m->conference, m->owner};
            c.put(conference, Kind::Conference, "NMGetMessageConference", std::move(ref));
            return 0;
        },
        message, conference);
}

} // extern "C"
