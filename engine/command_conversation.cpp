#include "engine/command_conversation.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/command_contacts.h"
#include "engine/command_conversation_invitations.h"
#include "engine/command_queue.h"
#include "engine/commands.h"
#include "engine/service_library.h"
#include "events/conference_handles.h"
#include "events/conference_join.h"
#include "events/service_handles.h"
#include "plugin/host_api.h"

namespace gw {

namespace {

// The conference of the conversation in window `window_id`, pinned by `pin`
// (made under the lock) so that it stays alive while it is used.
NMCONFERENCE pinned_conference(int window_id, std::optional<ConferencePin> &pin) {
    RegistryLock lock;
    ConferenceEntry *entry = find_conference_by_window(window_id);
    if (!entry) return nullptr;
    pin.emplace();
    return entry->conference;
}

} // namespace

bool execute_message_command(Connection &, int window_id, const std::string &text) {
    std::optional<ConferencePin> pin;
    // A window closed in the meantime: the message is dropped.
    NMCONFERENCE conference = pinned_conference(window_id, pin);
    if (!pin) return false;
    OwnedMessage message;
    if (nm().NMCreateMessage(conference, message.out()) != 0) return false;
    if (nm().NMSetMessageText(message.get(), text.c_str()) != 0) return false;
    return nm().NMSendMessage(message.get()) == 0;
}

bool execute_typing_command(Connection &, const std::string &rest) {
    std::optional<ConferencePin> pin;
    NMCONFERENCE conference = pinned_conference(decimal_value(rest), pin);
    if (!pin) return false;
    auto fields = split_field(rest);
    if (!fields) return false;
    std::string_view word = fields->second;
    if (word.substr(0, 8) == "isTyping") return nm().NMSendTyping(conference, 1) == 0;
    if (word.substr(0, 11) == "isNotTyping") return nm().NMSendTyping(conference, 0) == 0;
    return false;
}

bool execute_invitation_command(Connection &connection, const std::string &rest) {
    auto fields = split_field(rest);
    if (!fields) return false;
    std::string inviter(fields->first); // still escaped: decoded only where it is shown
    std::string handle_text(fields->second);
    NMCONFERENCE conference = conference_from_field(handle_text);
    int always_accept =
        with_profile(*connection.profile, [](AccountProfile &p) { return p.always_accept_conf; });
    if (always_accept == 1) {
        if (!claim_pending_invitation(connection.id, conference)) return false;
        join_invited_conference(connection, conference);
        return true;
    }
    if (!is_pending_invitation(connection.id, conference)) return false;
    if (!host_send_function()) return false; // nobody to hand the string back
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
    std::optional<ConferencePin> pin;
    NMCONFERENCE conference = pinned_conference(decimal_value(fields->first), pin);
    if (!pin) return false;
    std::string name = unescape_field(fields->second);
    return nm().NMAddConferenceRecipient(conference, name.c_str(), 0) == 0;
}

bool execute_conversation_command(Connection &connection, int code, const std::string &rest) {
    switch (code) {
    case -1: return execute_typing_command(connection, rest);
    case -2: return execute_invitation_command(connection, rest);
    case -3: return execute_invite_command(connection, rest);
    case -4: return execute_add_contact_command(connection, rest);
    case -5: return execute_remove_contact_command(connection, rest);
    case -6: return execute_move_contact_command(connection, rest);
    case -7: return execute_rename_contact_command(connection, rest);
    default: return false;
    }
}

} // namespace gw
