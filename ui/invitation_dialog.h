// The conference-invitation dialog: the invitation text, "always accept" and
// Accept / Decline, which answer a pending invitation (conference_invite.h).
#ifndef GW_UI_INVITATION_DIALOG_H
#define GW_UI_INVITATION_DIALOG_H

#include "ui/conference_invite.h"

namespace gw {

constexpr int kInviteAlways = 1000, kInviteText = 1001, kInviteIds = 1002;

// Opens one dialog for the invitation, centred on the focused monitor.
void open_invitation_dialog(const ConferenceInvitePrompt &prompt);

} // namespace gw

#endif
