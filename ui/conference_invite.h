// Conference invitations that ask the user first.
#ifndef GW_UI_CONFERENCE_INVITE_H
#define GW_UI_CONFERENCE_INVITE_H

namespace gw {

// "echo_openConferenceAsk": `data` is the heap string "<connection id>:<inviter>:<handle>"
// the worker sent out with "pluginExternalSend". Takes ownership and frees it
// on every path. Returns 0.
int handle_open_conference_ask(char *data);

} // namespace gw

#endif
