// The handlers behind the medium callback, one per request the host makes.
// Each takes the request's record (any of them may be null) and returns
// the callback's result.
#ifndef GW_REQUESTS_MEDIUM_HANDLERS_H
#define GW_REQUESTS_MEDIUM_HANDLERS_H

namespace gw {

// Accounts and connections (account_requests.cpp), status (status_request.cpp).
int on_account_add(void *record);
int on_account_remove(void *record);
int on_account_connect(void *record);
int on_account_preferences(void *record);
int on_connection_preferences(void *record);
int on_connection_remove(void *record);
int on_status_change(void *record);
int on_global_disconnect(void *record);
int on_global_reconnect(void *record);

// Contacts, tooltips, toolbar and the add-contact wizard (contact_requests.cpp).
int on_contact_add(void *record);
int on_contact_remove(void *record);
int on_tooltip_request(void *record);
int on_toolbar_action(void *record);
int on_contact_wizard_show(void *record);
int on_contact_wizard_finish(void *record);
int on_contact_wizard_finish_request(void *record);
int on_contact_change(void *record);
int on_display_name_change(void *record);

// Messages and windows (message_requests.cpp, window_requests.cpp).
int on_message_send(void *record);
int on_window_request(void *record);
int on_window_close(void *record);
int on_user_typing(void *record);
int on_user_not_typing(void *record);
int on_contact_default_action(void *record);

} // namespace gw

#endif
