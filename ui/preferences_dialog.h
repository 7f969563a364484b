// The account preferences dialog: a tab control over four pages (General,
// Connection, Privacy, Miscellaneous) that edit one account's profile; OK
// applies and saves, Cancel closes without applying.
#ifndef GW_UI_PREFERENCES_DIALOG_H
#define GW_UI_PREFERENCES_DIALOG_H

#include <string>

#include "ui/window_api.h"

namespace gw {

// Control ids of the dialog itself.
constexpr int kPrefTabs = 1032, kPrefUserName = 1036;

// Opens the dialog for `user_name` over `parent`, or brings the open one
// forward (whatever account it shows).
void open_preferences(const std::string &user_name, void *parent);
// Removes the dialog and every page, emptying their slots.
void close_preferences();

// The user name the pages work on: the text of the dialog's 1036.
std::string preferences_user(Window page);

} // namespace gw

#endif
