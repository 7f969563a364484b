// The conversation commands the worker executes: messages (a window id as
// the code), typing notices (-1), invitations received (-2) and invites into
// a conversation (-3). The contact-list commands -4 to -7 are in
// command_contacts.h.
#ifndef GW_ENGINE_COMMAND_CONVERSATION_H
#define GW_ENGINE_COMMAND_CONVERSATION_H

#include <string>

#include "engine/registry.h"

namespace gw {

// Codes -1 to -7: typing (-1), invitation received (-2), invite (-3), add
// (-4), remove (-5), move (-6) and rename (-7) a contact. `rest` is the
// text after the first colon, fields still escaped.
bool execute_conversation_command(Connection &connection, int code, const std::string &rest);

// A message for the conversation of host window `window_id`; `text` is the
// whole rest of the command (rich text, not escaped, may hold colons).
bool execute_message_command(Connection &connection, int window_id, const std::string &text);

// "-1:<window id>:isTyping" / ":isNotTyping" (only the first 8 and 11
// characters of the word count).
bool execute_typing_command(Connection &connection, const std::string &rest);
// "-2:<escaped inviter>:<conference handle>": joins at once when the account
// always accepts, otherwise asks the user through the host with
// "pluginExternalSend" ("echo_openConferenceAsk" comes back with
// "<connection id>:<escaped inviter>:<handle>").
bool execute_invitation_command(Connection &connection, const std::string &rest);
// "-3:<window id>:<escaped contact name>".
bool execute_invite_command(Connection &connection, const std::string &rest);

} // namespace gw

#endif
