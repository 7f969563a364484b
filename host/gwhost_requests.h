// The reference host's requests to the plug-in, made the way a host makes
// them: through the medium callback, the accounts callback, the menu
// callback of a root entry, and the host functions the plug-in calls back
// (the tooltip and the account form).
#ifndef GW_HOST_GWHOST_REQUESTS_H
#define GW_HOST_GWHOST_REQUESTS_H

#include <string>
#include <utility>
#include <vector>

#include "host/host_model.h"

namespace gw::gwhost {

class Session;

// 0 and a line to the user when the plug-in has no medium registered.
int call_medium(Session &s, const char *event, void *record);
// Through the account's accounts callback, else nothing (-1).
int call_accounts(Session &s, const AccountView &account, const char *event, void *record);

// One item of a menu as the host shows it: "Set Status > Away".
struct MenuItem {
    std::string label;
    int command = 0;
};
// Opens the menu of a root entry, lists it, selects the item whose label
// starts with `select` (case ignored) or whose number it is, unless
// `select` is empty, then closes the list and gives its targets back. The
// items as listed; `selected` tells whether one was chosen.
std::vector<MenuItem> run_menu(Session &s, MenuEntry *root, const std::string &select,
                               bool &selected);

// The contact's tooltip: (label, value) pairs.
std::vector<std::pair<std::string, std::string>> request_tooltip(Session &s,
                                                                 const ContactView &contact);

// One control of the account form.
struct FormField {
    std::string name, type, label, value;
};
// Asks for the form of an account (empty: a new one) and closes it again.
std::vector<FormField> request_form(Session &s, const AccountView *account);
// Hands the filled-in form back ("accounts_interfaceAdd" for a new account,
// else "accounts_interfaceUpdate"); the plug-in's answer.
int submit_form(Session &s, const AccountView *account, const std::vector<FormField> &fields,
                const std::string &section);

} // namespace gw::gwhost

#endif
