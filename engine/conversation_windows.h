// Opening the host message windows of conversations: the private window of
// one contact and the group window of a joined conference, each with its
// ConferenceEntry, typing registrations and window menus.
//
// Call these without the registry lock: they send host requests.
#ifndef GW_ENGINE_CONVERSATION_WINDOWS_H
#define GW_ENGINE_CONVERSATION_WINDOWS_H

#include <string>

#include "engine/conversations.h"
#include "engine/registry.h"

namespace gw {

// The private window for the contact `name` (a user id) on this connection:
// the one already open, or a new one. `outgoing`: the user asked for it.
// The two window menu entries are added on every call.
ConversationView open_private_window(Connection &connection, const std::string &name,
                                     bool outgoing);

// A new group window titled `title`, named uniquely "Group Conversation <n>".
ConversationView open_group_window(Connection &connection, const std::string &title, bool outgoing);

// The window's context menu and its menu bar menu "menuBarActions". Their
// targets name the window by its conversation's peer name (the private
// partner's user id, or a group window's unique name), which no other
// window of the connection shares.
void add_window_menus(Connection &connection, int window_id, const std::string &title,
                      const std::string &window_name);

// "Group Conversation <n>" with a pseudo-random n from 0 to 32767.
std::string make_unique_window_name();

// One entry of a window's nick list: "messageNicklistAdd" or
// "messageNicklistRemove" with the group "Participants".
void send_nick(const char *event, int window_id, int connection_id, const std::string &window_name,
               const std::string &shown_name, const std::string &display_id);

// What the user sees of a participant: the display name, or the display id
// when the display name is empty.
inline const std::string &shown_name(const std::string &display_id,
                                     const std::string &display_name) {
    return display_name.empty() ? display_id : display_name;
}

// The user's own full name on the connection ("" when unknown).
std::string own_full_name(Connection &connection);

} // namespace gw

#endif
