// Conference invitations that have not been answered yet, per connection.
//
// The conference handle of an invitation travels as a number: in the
// worker's command ("-2", queued by the event handler) and to the host and
// back ("pluginExternalSend", then "echo_openConferenceAsk"), and any
// plug-in of the host can send that echo. So a number is only ever used as a
// handle when it names an invitation held here for that same connection. The
// set holds each invitation's ConferenceRef from the event on: queued until
// the worker takes it, then, while the user is asked, pending until someone
// answers. Each is joined into a window, rejected, or given back when its
// connection is freed (release_pending_invitations, from free_connection) or
// the plug-in stops (release_all_pending_invitations, before the library is
// shut down).
#ifndef GW_ENGINE_COMMAND_CONVERSATION_INVITATIONS_H
#define GW_ENGINE_COMMAND_CONVERSATION_INVITATIONS_H

#include <cstddef>

#include "engine/conference_handles.h"
#include "engine/nmenv1.h"

namespace gw {

// The event handler is about to queue the invitation into `conference` on
// `connection_id` for the worker.
void hold_queued_invitation(int connection_id, ConferenceRef conference);
// The worker takes a queued invitation out of the set (empty when it is not
// there).
ConferenceRef take_queued_invitation(int connection_id, NMCONFERENCE conference);

// The user is asked about the invitation into `conference` on
// `connection_id`; the set holds it from now on. The second form takes over
// one reference the service handed out.
void add_pending_invitation(int connection_id, ConferenceRef conference);
inline void add_pending_invitation(int connection_id, NMCONFERENCE conference) {
    add_pending_invitation(connection_id, ConferenceRef::adopt(conference));
}
// True when `conference` is an unanswered invitation of `connection_id`.
bool is_pending_invitation(int connection_id, NMCONFERENCE conference);
// Takes one unanswered invitation out of the set for its answer (empty,
// nothing changes, when it is not there).
ConferenceRef claim_pending_invitation(int connection_id, NMCONFERENCE conference);
// Gives back every invitation of the connection, queued or pending (those
// the user was asked about are rejected): it is going away. Call with no
// lock held.
void release_pending_invitations(int connection_id);
// The same for every connection: the plug-in stops.
void release_all_pending_invitations();
// Invitations the user was asked about and has not answered.
size_t pending_invitation_count();

} // namespace gw

#endif
