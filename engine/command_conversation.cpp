#include "engine/command_conversation.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/command_contacts.h"
#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/commands.h"
#include "engine/conference_handles.h"
#include "engine/conference_join.h"
#include "engine/conversations.h"
#include "engine/service_handles.h"
#include "engine/service_library.h"
#include "hostapi/host_api.h"
#include "text/decimal.h"

namespace gw {

namespace {

// Sends `text` into the conference of window `window_id`; false when the
// window is gone or the service refuses.
bool send_into(int window_id, const std::string &text) {
    ConferenceRef conference = conference_of_window(window_id);
    if (!conference) return false;
    OwnedMessage message;
    if (nm().NMCreateMessage(conference.get(), message.out()) != 0) return false;
    if (nm().NMSetMessageText(message.get(), text.c_str()) != 0) return false;
    return nm().NMSendMessage(message.get()) == 0;
}

// A new conference with the partner of a private window, in place of one
// the server no longer lets the user send into.
bool renew_private_conference(Connection &connection, int window_id, const std::string &partner) {
    NMCONFERENCE created = nullptr;
    int status = nm().NMCreateConference(connection.user.load(), &created);
    ConferenceRef conference = ConferenceRef::adopt(created);
    if (status != 0) return false;
    // This copy keeps it alive should the window be closed meanwhile.
    if (!bind_conference(window_id, conference)) return false;
    if (nm().NMAddConferenceRecipient(conference.get(), partner.c_str(), 0) == 0) return true;
    // A conference without the partner would swallow every later message:
    // the window is left without one, so the next message renews it again.
    bind_conference(window_id, ConferenceRef(), true);
    return false;
}

// Joins the conference of group window `window_id` again.
bool rejoin_conference(int window_id) {
    ConferenceRef conference = conference_of_window(window_id);
    if (!conference) return false;
    return nm().NMJoinConference(conference.get(), 0) == 0;
}

} // namespace

bool execute_message_command(Connection &connection, int window_id, const std::string &text) {
    if (send_into(window_id, text)) return true;
    // A message typed while the connection was down finds a conference the
    // user left with the old session. Rather than lose it, a private window
    // starts a new conference with its partner and a group window joins its
    // conference again; then the message is sent once more. A group whose
    // conference the server has ended cannot be joined: the message fails.
    std::optional<ConversationView> window = conversation_by_window(window_id);
    if (!window || window->connection_id != connection.id) return false;
    if (window->is_group) {
        if (!rejoin_conference(window_id)) return false;
    } else {
        if (window->peer_name.empty()) return false;
        if (!renew_private_conference(connection, window_id, window->peer_name)) return false;
    }
    return send_into(window_id, text);
}

bool execute_typing_command(Connection &, const std::string &rest) {
    ConferenceRef conference = conference_of_window(decimal_int(rest));
    if (!conference) return false;
    auto fields = split_field(rest);
    if (!fields) return false;
    std::string_view word = fields->second;
    if (word.substr(0, 8) == "isTyping") return nm().NMSendTyping(conference.get(), 1) == 0;
    if (word.substr(0, 11) == "isNotTyping") return nm().NMSendTyping(conference.get(), 0) == 0;
    return false;
}

bool execute_invitation_command(Connection &connection, const std::string &rest) {
    auto fields = split_field(rest);
    if (!fields) return false;
    std::string inviter(fields->first); // still escaped: decoded only where it is shown
    std::string handle_text(fields->second);
    // Only an invitation the event handler queued on this connection is
    // acted on; the number alone is never used as a handle.
    ConferenceRef conference =
        take_queued_invitation(connection.id, conference_from_field(handle_text));
    if (!conference) return false;
    int always_accept =
        with_profile(*connection.profile, [](AccountProfile &p) { return p.always_accept_conf; });
    if (always_accept == 1) {
        join_invited_conference(connection, std::move(conference));
        return true;
    }
    if (!host_send_function()) return false; // nobody to ask: the reference is given back
    // From here the invitation is pending until the user answers or the
    // connection goes.
    add_pending_invitation(connection.id, std::move(conference));
    std::string echo = std::to_string(connection.id) + ":" + inviter + ":" + handle_text;
    // The host hands this heap string to plugin_main, which frees it.
    char *data = static_cast<char *>(std::malloc(echo.size() + 1));
    if (!data) return false;
    std::memcpy(data, echo.c_str(), echo.size() + 1);
    auto rec = make_record<ExternalSendRecord>();
    rec.target = plugin_id_field();
    rec.event = const_cast<char *>("echo_openConferenceAsk");
    rec.data = data;
    host_send("pluginExternalSend", &rec);
    return true;
}

bool execute_invite_command(Connection &, const std::string &rest) {
    auto fields = split_field(rest);
    if (!fields) return false;
    ConferenceRef conference = conference_of_window(decimal_int(fields->first));
    if (!conference) return false;
    std::string name = unescape_field(fields->second);
    return nm().NMAddConferenceRecipient(conference.get(), name.c_str(), 0) == 0;
}

bool execute_conversation_command(Connection &connection, int code, const std::string &rest) {
    switch (code) {
    case -1:
        return execute_typing_command(connection, rest);
    case -2:
        return execute_invitation_command(connection, rest);
    case -3:
        return execute_invite_command(connection, rest);
    case -4:
        return execute_add_contact_command(connection, rest);
    case -5:
        return execute_remove_contact_command(connection, rest);
    case -6:
        return execute_move_contact_command(connection, rest);
    case -7:
        return execute_rename_contact_command(connection, rest);
    default:
        return false;
    }
}

} // namespace gw
