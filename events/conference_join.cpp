#include "events/conference_join.h"

#include <string>

#include "engine/text_fold.h"
#include "events/conference_handles.h"
#include "events/conversation_windows.h"
#include "events/service_handles.h"
#include "settings/language.h"

namespace gw {

namespace {

struct Member {
    std::string id, display_id, display_name;
};

Member read_member(NMCONTACTARRAY array, int index) {
    OwnedContact contact;
    Member m;
    if (nm().NMGetContactFromContactArray(array, index, contact.out()) != 0) return m;
    m.id = read_service_text(nm().NMGetContactID, contact.get()).text;
    m.display_id = read_service_text(nm().NMGetDisplayContactID, contact.get()).text;
    m.display_name = read_service_text(nm().NMGetContactDisplayName, contact.get()).text;
    return m;
}

// While the own id is unknown nobody counts as the user, so both lists then stay as the service
// gave them.
bool is_user(const Member &m, const std::optional<std::string> &own_id) {
    return own_id && equal_folded(m.id, *own_id);
}

} // namespace

ConversationView join_invited_conference(Connection &connection, NMCONFERENCE conference) {
    nm().NMJoinConference(conference, 0);
    ConversationView view = open_group_window(connection, Lookup("Group Conversation"), false);
    // Pinned before the entry owns it: a window closed at once may retire the
    // handle, but not while it is read below.
    ConferencePin pin;
    bind_conference(view.window_id, conference);

    OwnedContactArray participants, invitees;
    int participant_count = 0, invitee_count = 0;
    nm().NMGetConferenceContacts(conference, participants.out(), &participant_count,
                                 invitees.out(), &invitee_count);
    std::optional<std::string> own_id;
    {
        RegistryLock lock;
        own_id = connection.own_id;
    }
    for (int i = 0; i < participant_count && participants; ++i) {
        Member m = read_member(participants.get(), i);
        if (is_user(m, own_id)) continue;
        send_nick("messageNicklistAdd", view.window_id, connection.id, view.peer_name,
                  shown_name(m.display_id, m.display_name), m.display_id);
        RegistryLock lock;
        if (ConferenceEntry *e = find_conference_by_window(view.window_id))
            participant_add(e->participants, m.display_id);
        participant_add(view.participants, m.display_id);
    }
    for (int i = 0; i < invitee_count && invitees; ++i) {
        Member m = read_member(invitees.get(), i);
        if (is_user(m, own_id)) continue;
        PostInfoLine(connection.id, view.window_id, "infoChatInvited",
                     {{"username", shown_name(m.display_id, m.display_name)}});
    }
    return view;
}

} // namespace gw
