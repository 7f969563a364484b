// The window system of the platform the plug-in runs on: Win32 on Windows
// (system_windows_win.cpp), none natively (system_windows_posix.cpp).
#ifndef GW_UI_SYSTEM_WINDOWS_H
#define GW_UI_SYSTEM_WINDOWS_H

#include "ui/window_api.h"

namespace gw {

WindowApi *system_window_api();

} // namespace gw

#endif
