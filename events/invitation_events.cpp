// The user is invited into a conference (117): the invitation goes to the
// worker as command -2, which joins at once or asks the user.
#include <string>

#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/conversation_windows.h"
#include "engine/queue_command.h"
#include "engine/service_handles.h"
#include "events/event_handlers.h"

namespace gw {

int on_conference_invitation(NMEVENT event, Connection &connection) {
    OwnedContact inviter;
    if (nm().NMGetEventContact(event, inviter.out()) != 0) return 0;
    ServiceText display_id = read_service_text(nm().NMGetDisplayContactID, inviter.get());
    ServiceText display_name = read_service_text(nm().NMGetContactDisplayName, inviter.get());
    NMCONFERENCE conference = nullptr;
    if (nm().NMGetEventConference(event, &conference) != 0) return 0;
    inviter.reset();

    // Held in the invitation set until the worker takes it for the command:
    // it joins the conference or keeps it pending while the user is asked (a
    // connection freed with the command still queued gives it back).
    std::string name = shown_name(display_id.text, display_name.text);
    hold_queued_invitation(connection.id, ConferenceRef::adopt(conference));
    queue_command(connection, "-2:" + escape_field(name) + ":" + conference_to_field(conference));
    return 0;
}

} // namespace gw
