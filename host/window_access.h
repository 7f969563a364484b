// What the dialog driver (dialog_driver.cpp) needs of a window system: a
// look at the plug-in's dialogs and controls, and the user's actions on
// them. Implemented with Win32 on Windows (window_access_win.cpp) and with
// the window system the host offers the plug-in natively
// (window_access_posix.cpp). Texts are UTF-8. Host's thread only.
#ifndef GW_HOST_WINDOW_ACCESS_H
#define GW_HOST_WINDOW_ACCESS_H

#include <string>
#include <vector>

namespace gw::gwhost::windows {

using Handle = void *;

enum class Kind { edit, button, check, combo, list, tabs, label, other };

// A style of a control that changes what a user may do with it.
enum class Style { password, read_only, digits_only, drop_down_list };

// Whether the window still exists.
bool exists(Handle window);
// A page: a dialog inside another window (a tab's page).
bool is_page(Handle dialog);
Handle parent(Handle window);
// A dialog's controls in tab order; the control `id` of a dialog or null.
std::vector<Handle> controls(Handle dialog);
Handle item(Handle dialog, int id);
int control_id(Handle control);
Kind kind_of(Handle control);
bool has_style(Handle control, Style style);
std::string text(Handle window);
bool enabled(Handle control);
// The window's own visibility, whatever its dialog's.
bool shown(Handle window);
// Whether the dialog and every window holding it show.
bool visible(Handle dialog);
bool checked(Handle control);
// The items of a list, combo box or tab control, and the selected one.
std::vector<std::string> items(Handle control, int &selected);
// Whether two labels read the same to a user (case ignored).
bool same_words(const std::string &a, const std::string &b);

// The user's actions; each tells the dialog as the system would.
void type(Handle dialog, Handle control, const std::string &text);
void click(Handle dialog, Handle control);
void choose(Handle dialog, Handle control, int index);
// Enter (1) or Escape (2) on a dialog without such a button.
void command(Handle dialog, int id);
// Hands the thread's queued window messages to the dialogs.
void pump(const std::vector<Handle> &dialogs);

} // namespace gw::gwhost::windows

#endif
