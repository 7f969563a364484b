// Conference invitations that have not been answered yet, per connection.
//
// The conference handle of an invitation travels to the host and back as a
// number ("pluginExternalSend", then "echo_openConferenceAsk"), and any
// plug-in of the host can send that echo. So a number that comes back is
// only ever used as a handle when it is one of the invitations the worker
// put before the user on that same connection and that nobody has answered
// yet. The set owns those handles: each is joined into a window, rejected,
// or rejected and released when its connection is freed
// (release_pending_invitations, from free_connection) or the plug-in stops
// (release_all_pending_invitations, before the library is shut down).
#ifndef GW_ENGINE_COMMAND_CONVERSATION_INVITATIONS_H
#define GW_ENGINE_COMMAND_CONVERSATION_INVITATIONS_H

#include <cstddef>

#include "engine/nmenv1.h"

namespace gw {

// The user is asked about the invitation into `conference` on
// `connection_id`; the set owns the handle from now on.
void add_pending_invitation(int connection_id, NMCONFERENCE conference);
// True when `conference` is an unanswered invitation of `connection_id`.
bool is_pending_invitation(int connection_id, NMCONFERENCE conference);
// Takes one unanswered invitation out of the set: the caller owns the handle
// from now on. False (nothing changes) when it is not there.
bool claim_pending_invitation(int connection_id, NMCONFERENCE conference);
// Rejects and releases every unanswered invitation of the connection: it is
// going away. Call with no lock held.
void release_pending_invitations(int connection_id);
// The same for every connection: the plug-in stops.
void release_all_pending_invitations();
size_t pending_invitation_count();

} // namespace gw

#endif
