// Conference invitations that ask the user first: the host's echo of the
// worker's request, and the answers the invitation dialog gives.
//
// An invitation is only ever acted on while it is pending in the set of its
// connection (engine/command_conversation_invitations.h): a forged or stale
// echo, or an answer to an invitation that was answered already or whose
// connection is gone, changes nothing.
#ifndef GW_UI_CONFERENCE_INVITE_H
#define GW_UI_CONFERENCE_INVITE_H

#include <string>

namespace gw {

// "echo_openConferenceAsk": `data` is the heap string
// "<connection id>:<escaped inviter>:<handle>" the worker sent out with
// "pluginExternalSend". Takes ownership and frees it on every path. When it
// names a pending invitation of an existing connection, the invitation is
// shown to the user. Returns 0.
int handle_open_conference_ask(char *data);

// What the invitation dialog shows.
struct ConferenceInvitePrompt {
    // "<connection id>:<handle>", as the dialog keeps it and hands it back
    // to the two answers below.
    std::string ids;
    // The localised "miscInvite" text with the inviter's name.
    std::string text;
    // The account's always_accept_conf is 1.
    bool always_accept = false;
};

// Shows the invitation to the user (the conference-invitation dialog). Until
// a presenter is set, invitations stay pending unanswered until their
// connection goes away.
using ConferenceInvitePresenter = void (*)(const ConferenceInvitePrompt &prompt);
void set_conference_invite_presenter(ConferenceInvitePresenter presenter);

// The dialog's OK: remembers `always_accept` on the account, then joins the
// conference into a new group window. `ids` is the prompt's ids.
void accept_conference_invitation(const char *ids, bool always_accept);
// The dialog's Cancel: declines the conference and releases it.
void decline_conference_invitation(const char *ids);

} // namespace gw

#endif
