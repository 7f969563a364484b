// Conversations driven from the reference host.
#ifndef GW_HOST_GWHOST_CONVERSATION_H
#define GW_HOST_GWHOST_CONVERSATION_H

#include <string>

namespace gw::gwhost {

class Session;

// "medium_windowRequest" for `contact`; the new window's id, or -1.
int open_window(Session &s, int connection_id, const std::string &contact);
// "medium_messageSend" of `html` into a window.
void send_html(Session &s, int connection_id, int window_id, const std::string &html);

// open, send, type and close for the console.
void add_conversation_commands(Session &s);

// The demo: once the demo account is online, a message to alice (who answers,
// and carol joins, which makes the window a group one); bob's conference
// invitation is accepted on its own. Runs `seconds` in all.
void run_demo_conversation(Session &s, int seconds);

} // namespace gw::gwhost

#endif
