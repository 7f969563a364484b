// The accounts callback: the host's account list and account forms.
#ifndef GW_REQUESTS_ACCOUNTS_CALLBACK_H
#define GW_REQUESTS_ACCOUNTS_CALLBACK_H

#include "hostapi/host_records.h"

namespace gw {

// The handler behind hostapi's accounts_callback, registered at start.
int GW_CDECL handle_accounts_request(int a, int b, char *event, void *record, void *user_data);

} // namespace gw

#endif
