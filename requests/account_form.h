// The host's account form for this medium: describing its controls and
// applying what the user filled in. Host's thread only.
#ifndef GW_REQUESTS_ACCOUNT_FORM_H
#define GW_REQUESTS_ACCOUNT_FORM_H

#include "hostapi/host_records.h"

namespace gw {

// "accounts_interfaceRequest": remembers the host's form function and hands
// it the controls (seven for a new account, five for an existing one).
int describe_form(InterfaceRequest *request);
// "accounts_interfaceRequestFinish": forgets the open form.
void close_form();
// "accounts_interfaceAdd": 0 refuses the form, 1 accepts it.
int add_from_form(FormControl *controls);
// "accounts_interfaceUpdate" for the account `user_name`.
int update_from_form(const char *user_name, FormControl *controls);

} // namespace gw

#endif
