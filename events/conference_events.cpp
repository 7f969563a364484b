// Participants of a conversation change: someone joined (106), left (107),
// was invited (118) or declined an invitation (119).
#include <optional>
#include <string>

#include "engine/conversation_windows.h"
#include "engine/conversations.h"
#include "engine/distinguished_name.h"
#include "engine/service_handles.h"
#include "engine/window_morph.h"
#include "events/event_handlers.h"
#include "settings/language.h"

namespace gw {

namespace {

// What every participant event starts with: the event's conversation and
// the participant's user id. `result` is the status of reading the source.
struct ParticipantEvent {
    // The handlers return this on every path, so a failed conference or contact lookup, or a
    // window that has gone, does not show in their return value.
    int result = 0;
    // Empty means the event is to be ignored. It is set only together with a usable name, so
    // callers test this field alone.
    std::optional<ConversationView> conversation;
    std::string name;
};

// A failed read of the source does not stop the work here: its status is kept for the caller, and
// the text decides whether a user id can be derived.
ParticipantEvent start(NMEVENT event, Connection &connection) {
    ParticipantEvent p;
    ServiceText source = read_service_text(nm().NMGetEventSource, event);
    p.result = source.status;
    NMCONFERENCE conference = nullptr;
    if (nm().NMGetEventConference(event, &conference) != 0) return p;
    std::optional<ConversationView> found =
        find_conversation_and_release(connection.id, &conference);
    if (!found) return p;
    std::optional<std::string> name = user_id_from_dn(source.text);
    if (!name) return p;
    p.conversation = std::move(found);
    p.name = std::move(*name);
    return p;
}

// Both strings are kept because the nick list and the morphs take the display id separately from
// the name shown.
struct Shown {
    std::string display_id, display_name;
    const std::string &shown() const { return shown_name(display_id, display_name); }
};

// The texts are copied out of the contact and their read statuses dropped, so callers can release
// the contact before they send anything.
Shown read_shown(NMCONTACT contact) {
    return {read_service_text(nm().NMGetDisplayContactID, contact).text,
            read_service_text(nm().NMGetContactDisplayName, contact).text};
}

// False also when the window is gone, so a false answer does not prove that the entry still
// exists.
bool in_participants(int window_id, const std::string &name) {
    RegistryLock lock;
    ConferenceEntry *e = find_conference_by_window(window_id);
    return e && participant_find(e->participants, name);
}

// Applies `change` to the entry's participant list; the number of names
// left, or -1 when the window is gone.
template <typename Change> int change_participants(int window_id, Change change) {
    // One lock spans the lookup, the change and the count, so the number returned belongs to
    // exactly this change.
    RegistryLock lock;
    ConferenceEntry *e = find_conference_by_window(window_id);
    if (!e) return -1;
    change(e->participants);
    return static_cast<int>(e->participants.size());
}

// Only prints an information line; the participant list stays as it is. Someone already listed
// gets no line.
int on_invited_or_declined(NMEVENT event, Connection &connection, const char *key) {
    ParticipantEvent p = start(event, connection);
    if (!p.conversation) return p.result;
    if (in_participants(p.conversation->window_id, p.name)) return p.result;
    OwnedContact contact;
    if (nm().NMGetEventContact(event, contact.out()) != 0) return p.result;
    Shown who = read_shown(contact.get());
    contact.reset();
    PostInfoLine(connection.id, p.conversation->window_id, key, {{"username", who.shown()}});
    return p.result;
}

} // namespace

int on_participant_joined(NMEVENT event, Connection &connection) {
    ParticipantEvent p = start(event, connection);
    if (!p.conversation) return p.result;
    const ConversationView &view = *p.conversation;
    if (in_participants(view.window_id, p.name)) return p.result;
    OwnedContact contact;
    if (nm().NMGetEventContact(event, contact.out()) != 0) return p.result;
    int count = change_participants(
        view.window_id, [&](std::vector<std::string> &list) { participant_add(list, p.name); });
    if (count < 0) return p.result;
    Shown who = read_shown(contact.get());
    contact.reset();
    if (count == 1 && !view.is_group) {
        // The list was empty: a private conversation until now. (A group
        // window that had emptied stays what it is and just lists the newcomer.)
        morph_to_group(connection, view, p.name, who.display_id, who.display_name);
    } else {
        send_nick("messageNicklistAdd", view.window_id, connection.id, view.peer_name, who.shown(),
                  who.display_id);
        PostInfoLine(connection.id, view.window_id, "infoChatJoin", {{"username", who.shown()}});
    }
    return p.result;
}

int on_participant_left(NMEVENT event, Connection &connection) {
    ParticipantEvent p = start(event, connection);
    if (!p.conversation) return p.result;
    const ConversationView &view = *p.conversation;
    if (!in_participants(view.window_id, p.name)) return p.result;
    OwnedContact contact;
    if (nm().NMGetEventContact(event, contact.out()) != 0) return p.result;
    int count = change_participants(
        view.window_id, [&](std::vector<std::string> &list) { participant_remove(list, p.name); });
    if (count < 0) return p.result;
    Shown who = read_shown(contact.get());
    contact.reset();
    if (count == 1) {
        morph_to_private(connection, view, who.display_id, who.display_name);
    } else {
        PostInfoLine(connection.id, view.window_id, "infoChatLeave", {{"username", who.shown()}});
        send_nick("messageNicklistRemove", view.window_id, connection.id, view.peer_name,
                  who.shown(), who.display_id);
        // The window stays a group window, empty or not.
        if (count == 0) PostInfoLine(connection.id, view.window_id, "infoChatEmpty");
    }
    return p.result;
}

int on_participant_invited(NMEVENT event, Connection &connection) {
    return on_invited_or_declined(event, connection, "infoChatInvited");
}

int on_participant_declined(NMEVENT event, Connection &connection) {
    return on_invited_or_declined(event, connection, "infoChatDecline");
}

} // namespace gw
