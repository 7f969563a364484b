// Drives the plug-in's dialogs the way any program of the window system
// can: through the window handles the plug-in announced with "dialogAdd".
// What it may do and says is the same everywhere (dialog_driver.cpp); the
// window system is reached through window_access.h: on Windows the
// system's own calls, natively the window system the host offers the
// plug-in (native_windows.h).
//
// Every call runs on the host's thread, which the dialogs belong to, so a
// message sent to them is handled before the call returns. `dialogs` is the
// announced windows, the oldest first; a control id is looked up on the
// newest dialog or page holding it. Each call returns the lines to show.
#ifndef GW_HOST_DIALOG_DRIVER_H
#define GW_HOST_DIALOG_DRIVER_H

#include <string>
#include <vector>

namespace gw::gwhost {

// Hands the thread's queued window messages to their windows, keyboard
// navigation of the dialogs included; returns at once when none wait.
void pump_window_messages(const std::vector<void *> &dialogs);

// One line per open dialog: its caption (a page: its dialog's), whether it
// shows, and its control ids with their labels.
std::vector<std::string> describe_dialogs(const std::vector<void *> &dialogs);

// A control's text; for lists, combo boxes and tabs their items too, the
// selected one marked. A password field's text is never shown.
std::vector<std::string> read_control(const std::vector<void *> &dialogs, int id);
// Whether the control is there and not hidden by its dialog (its dialog
// itself may be a page behind another tab).
bool control_shown(const std::vector<void *> &dialogs, int id);
// Types `text` into an edit field or combo box as the user would.
std::vector<std::string> type_text(const std::vector<void *> &dialogs, int id,
                                   const std::string &text);
// Presses a button (a check box toggles). 1 and 2 are also the dialog's
// own OK and Cancel (Enter and Escape) when it has no such button.
std::vector<std::string> press_button(const std::vector<void *> &dialogs, int id);
std::vector<std::string> set_checked(const std::vector<void *> &dialogs, int id, bool on);
// Selects the item of a list, combo box or tab control with that text
// (case ignored), else the one of that number (from 1).
std::vector<std::string> select_item(const std::vector<void *> &dialogs, int id,
                                     const std::string &item);

} // namespace gw::gwhost

#endif
