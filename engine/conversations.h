// Conversations as the event handlers and requests see them: copies of a
// ConferenceEntry taken under the registry lock, the search by conference,
// and the participant list.
#ifndef GW_ENGINE_CONVERSATIONS_H
#define GW_ENGINE_CONVERSATIONS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conference_handles.h"
#include "engine/nmenv1.h"
#include "engine/registry.h"

namespace gw {

// A copy of one conversation's fields.
struct ConversationView {
    int window_id = 0;
    int connection_id = 0;
    bool is_group = false;
    std::string title;
    std::string peer_name; // private: the partner's user id; group: the unique window name
    std::vector<std::string> participants;
};

ConversationView view_of(const ConferenceEntry &entry);
std::optional<ConversationView> conversation_by_window(int window_id);
std::optional<ConversationView> conversation_by_peer(int connection_id, std::string_view peer);

// The conversation of `connection_id` whose conference the service calls equal
// to `conference` (NMAreConferencesEqual), the newest first. An event of one
// account never concerns another account's windows, so only that connection's
// conversations are looked at.
std::optional<ConversationView> find_conversation(int connection_id, NMCONFERENCE conference);
// The same, then releases `*conference` whether a conversation was found or not.
std::optional<ConversationView> find_conversation_and_release(int connection_id,
                                                              NMCONFERENCE *conference);

// The conference of the conversation in window `window_id` (empty when the
// window is gone or has none), copied under the registry lock: it stays
// usable however long the caller keeps it.
ConferenceRef conference_of_window(int window_id);

// Gives the conversation of `window_id` the conference `conference`; the
// entry drops the one it held, which is left first when `leave_old` (once
// its last copy goes). False when the window is gone.
bool bind_conference(int window_id, ConferenceRef conference, bool leave_old = false);

// Participant lists: user ids, newest first, compared without regard to case.
void participant_add(std::vector<std::string> &list, const std::string &name);
const std::string *participant_find(const std::vector<std::string> &list, std::string_view name);
// Removes the first name equal to `name`; false when there is none.
bool participant_remove(std::vector<std::string> &list, std::string_view name);

} // namespace gw

#endif
