// The menu callback carried by every root MenuEntry the plug-in builds.
#ifndef GW_UI_MENU_CALLBACK_H
#define GW_UI_MENU_CALLBACK_H

#include "hostapi/host_records.h"

namespace gw {

// The handler behind hostapi's menu_callback, registered at start.
int GW_CDECL handle_menu_request(int a, int b, char *event, void *record, void *user_data);

} // namespace gw

#endif
