// Messages (108), automatic replies (121) and typing notices (112, 113).
#include <optional>
#include <string>

#include "engine/account.h"
#include "engine/conversation_windows.h"
#include "engine/conversations.h"
#include "engine/distinguished_name.h"
#include "engine/service_handles.h"
#include "events/event_handlers.h"
#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "settings/language.h"
#include "text/rtf_to_html.h"

namespace gw {

namespace {

void send_state(const Connection &connection, int window_id, const char *state, const char *value) {
    auto rec = make_record<StateRecord>();
    rec.connection_id = connection.id;
    rec.window_id = window_id;
    rec.medium = medium_field();
    rec.state = const_cast<char *>(state);
    rec.value = const_cast<char *>(value);
    host_send("messageStateSet", &rec);
}

// The name a sender is shown by: its display name on the contact list, or
// the user id itself.
std::string sender_name(Connection &connection, const std::string &user_id) {
    // Read before the registry lock is taken, so that profile access stays outside it.
    Section section = account_section(connection);
    RegistryLock lock;
    if (ContactEntry *contact = find_contact(connection, user_id, section))
        return contact->display_name();
    return user_id;
}

} // namespace

int on_message(NMEVENT event, Connection &connection) {
    OwnedMessage message;
    if (nm().NMGetEventMessage(event, message.out()) != 0) return 0;
    ServiceText source = read_service_text(nm().NMGetEventSource, event);
    int result = source.status;
    std::optional<std::string> sender = user_id_from_dn(source.text);
    if (!sender) return result;

    OwnedConference searched;
    if (nm().NMGetMessageConference(message.get(), searched.out()) != 0) return result;
    std::optional<ConversationView> window = find_conversation(connection.id, searched.get());
    if (!window) {
        // A conference without a window: the sender's private window, new
        // or already open for another conference, takes this one.
        ConversationView opened = open_private_window(connection, *sender, false);
        NMCONFERENCE conference = nullptr;
        nm().NMGetMessageConference(message.get(), &conference);
        bind_conference(opened.window_id, ConferenceRef::adopt(conference));
        // Asked with the searched reference: the one just bound belongs to
        // the window now and may be given back by another thread at any time.
        int secure = 0;
        if (nm().NMIsConferenceSecure(searched.get(), &secure) == 0 && secure)
            send_state(connection, opened.window_id, "encrypted_icon", "on");
        window = std::move(opened);
    }
    searched.reset();

    ServiceText text = read_service_text(nm().NMGetMessageText, message.get());
    result = text.status;
    std::string html = rtf_to_html(text.text, wide_character_mode());
    std::string name = sender_name(connection, *sender);

    auto rec = make_record<MessageRecord>();
    rec.medium = medium_field();
    rec.connection_id = connection.id;
    rec.name = name.data();
    rec.type = const_cast<char *>("incoming_privateMessage");
    rec.text = html.data();
    rec.window_id = window->window_id;
    if (window->is_group) rec.window_name = window->peer_name.data();
    host_send("messageReceive", &rec);
    return result;
}

// The window is looked up by the sender's id, not by conference. Groups are listed under their
// generated names, so the reply goes to the sender's private window even if both also share a
// group.
int on_auto_reply(NMEVENT event, Connection &connection) {
    ServiceText source = read_service_text(nm().NMGetEventSource, event);
    int result = source.status;
    std::optional<std::string> sender = user_id_from_dn(source.text);
    if (!sender) return result;
    // A reply with no window open is dropped.
    std::optional<ConversationView> window = conversation_by_peer(connection.id, *sender);
    // Returns 0 here, not the source status as in the exit above.
    if (!window) return 0;
    OwnedMessage message;
    if (nm().NMGetEventMessage(event, message.out()) != 0) return 0;
    ServiceText text = read_service_text(nm().NMGetMessageText, message.get());
    result = text.status;
    // The reply as the service gave it: it is shown as a line, not converted.
    PostInfoLine(connection.id, window->window_id, "infoAutoResponse",
                 {{"username", window->title}, {"msg", text.text}});
    return result;
}

int on_typing(NMEVENT event, Connection &connection) {
    OwnedConference conference;
    if (nm().NMGetEventConference(event, conference.out()) != 0) return 0;
    ServiceText source = read_service_text(nm().NMGetEventSource, event);
    // Ownership moves to a plain variable because find_conversation_and_release releases the
    // handle itself. The wrapper must not do so a second time.
    NMCONFERENCE c = conference.take();
    std::optional<ConversationView> window = find_conversation_and_release(connection.id, &c);
    if (!window) return source.status;
    std::optional<std::string> name = user_id_from_dn(source.text);
    if (!name) return source.status;
    // Uses the id from the distinguished name, not the contact's display name:
    // "cn=jsmith,ou=sales,o=acme" gives "jsmith". The text is kept in a local because send_state
    // borrows its characters.
    std::string text = FormatText("miscIsTyping", {{"username", *name}});
    send_state(connection, window->window_id, "status", text.c_str());
    send_state(connection, window->window_id, "typing_icon", "on");
    return source.status;
}

int on_typing_stopped(NMEVENT event, Connection &connection) {
    NMCONFERENCE c = nullptr;
    if (nm().NMGetEventConference(event, &c) != 0) return 0;
    // Releases the handle whether or not a window is found, so the return below leaves nothing
    // behind.
    std::optional<ConversationView> window = find_conversation_and_release(connection.id, &c);
    if (!window) return 0;
    send_state(connection, window->window_id, "status", nullptr);
    send_state(connection, window->window_id, "typing_icon", "off");
    return 0;
}

} // namespace gw
