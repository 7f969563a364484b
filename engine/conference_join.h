// Joining a conference the user was invited into: the group window with its
// participants, shared by the automatic acceptance and the invitation dialog.
#ifndef GW_ENGINE_CONFERENCE_JOIN_H
#define GW_ENGINE_CONFERENCE_JOIN_H

#include "engine/conference_handles.h"
#include "engine/conversations.h"
#include "engine/nmenv1.h"
#include "engine/registry.h"

namespace gw {

// Opens a group window titled "Group Conversation" for `conference` (the
// window's entry holds it from then on), joins it,
// lists every participant but the user in the nick list and posts a line
// for every invitee who has not joined yet. Call with no lock held.
ConversationView join_invited_conference(Connection &connection, ConferenceRef conference);

} // namespace gw

#endif
