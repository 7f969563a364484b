// The General, Connection and Miscellaneous pages of the preferences dialog:
// what they show at initialisation, what their buttons do, and how OK
// applies them to the account.
#ifndef GW_UI_PREFERENCES_PAGES_H
#define GW_UI_PREFERENCES_PAGES_H

#include "engine/connections.h"
#include "settings/account_profile.h"
#include "ui/window_api.h"

namespace gw {

intptr_t general_page_proc(Window page, unsigned message, uintptr_t wparam, intptr_t lparam);
intptr_t connection_page_proc(Window page, unsigned message, uintptr_t wparam, intptr_t lparam);
intptr_t misc_page_proc(Window page, unsigned message, uintptr_t wparam, intptr_t lparam);

// OK for the General page: false when the dialog must stay open (a field is
// empty or the section question was not answered Yes). `owner` is the
// preferences dialog. A changed section hands back, in `to_cycle`, the
// connection that must log in again: the caller does that with
// `cycle_connection` once every page is applied, so that the new login uses
// the new connection settings too.
bool apply_general_page(Window page, Window owner, const std::string &user, AccountProfile &profile,
                        ConnectionPtr &to_cycle);
// Logs a connection out and in again (or lets a waiting one try at once).
void cycle_connection(const ConnectionPtr &connection);
void apply_connection_page(Window page, AccountProfile &profile);
void apply_misc_page(Window page, AccountProfile &profile);

} // namespace gw

#endif
