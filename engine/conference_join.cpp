#include "engine/conference_join.h"

#include <string>
#include <vector>

#include "engine/conversation_windows.h"
#include "engine/service_handles.h"
#include "settings/language.h"
#include "text/ascii_case.h"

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

bool is_user(const Member &m, const std::optional<std::string> &own_id) {
    return own_id && equal_ignoring_case(m.id, *own_id);
}

} // namespace

ConversationView join_invited_conference(Connection &connection, ConferenceRef conference) {
    ConversationView view = open_group_window(connection, Lookup("Group Conversation"), false);

    // Who is in it, read before the window takes the conference: from then on
    // the conference's events find the window and must find its list filled.
    std::vector<Member> participants, invitees;
    {
        OwnedContactArray joined, invited;
        int joined_count = 0, invited_count = 0;
        nm().NMGetConferenceContacts(conference.get(), joined.out(), &joined_count, invited.out(),
                                     &invited_count);
        for (int i = 0; i < joined_count && joined; ++i)
            participants.push_back(read_member(joined.get(), i));
        for (int i = 0; i < invited_count && invited; ++i)
            invitees.push_back(read_member(invited.get(), i));
    }
    std::optional<std::string> own_id;
    {
        RegistryLock lock;
        own_id = connection.own_id;
    }
    std::erase_if(participants, [&](const Member &m) { return is_user(m, own_id); });
    std::erase_if(invitees, [&](const Member &m) { return is_user(m, own_id); });

    // `conference` stays with this thread too: a window closed at once drops
    // the entry's copy, but the handle is still used below.
    {
        RegistryLock lock;
        if (ConferenceEntry *e = find_conference_by_window(view.window_id)) {
            e->conference = conference;
            for (const Member &m : participants)
                participant_add(e->participants, m.display_id);
            view = view_of(*e);
        }
    }
    nm().NMJoinConference(conference.get(), 0);

    for (const Member &m : participants)
        send_nick("messageNicklistAdd", view.window_id, connection.id, view.peer_name,
                  shown_name(m.display_id, m.display_name), m.display_id);
    for (const Member &m : invitees)
        PostInfoLine(connection.id, view.window_id, "infoChatInvited",
                     {{"username", shown_name(m.display_id, m.display_name)}});
    return view;
}

} // namespace gw
