// The accounts callback: the host's account list and account forms.
#ifndef GW_REQUESTS_ACCOUNTS_CALLBACK_H
#define GW_REQUESTS_ACCOUNTS_CALLBACK_H

#include "plugin/host_records.h"

namespace gw {

int GW_CDECL accounts_callback(int a, int b, char *event, void *record, void *user_data);

} // namespace gw

#endif
