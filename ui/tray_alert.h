// Tray alerts: a short alert next to the host's tray icon.
#ifndef GW_UI_TRAY_ALERT_H
#define GW_UI_TRAY_ALERT_H

#include <string>

#include "hostapi/host_records.h"

namespace gw {

// Sends "systraySetAlert". `text` is already HTML-escaped and stays the
// caller's; `user_data` is a heap string from alert_user_data (or null)
// that the alert owns from now on: the alert callback frees it.
int raise_tray_alert(const char *identifier, const char *text, char *user_data);

// A heap copy of `text` that the alert's callback frees at "alert_destroy".
char *alert_user_data(const std::string &text);

// The handler behind hostapi's alert_callback, carried by every alert:
// "alert_destroy" frees the user data; every other event (a link click
// included) does nothing. Returns 0.
int GW_CDECL handle_alert_event(int a, int b, char *event, void *record, void *user_data);

// The alert raised when an account has used up its connection attempts.
void raise_reconnect_alert(int connection_id);

} // namespace gw

#endif
