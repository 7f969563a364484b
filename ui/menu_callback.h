// The menu callback carried by every root MenuEntry the plug-in builds.
#ifndef GW_UI_MENU_CALLBACK_H
#define GW_UI_MENU_CALLBACK_H

#include "plugin/host_records.h"

namespace gw {

int GW_CDECL menu_callback(int a, int b, char *event, void *record, void *user_data);

} // namespace gw

#endif
