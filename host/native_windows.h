// The window system the reference host offers the plug-in where the platform
// has none (natively): the plug-in's own in-memory model of dialogs and
// controls, built from the English language pack's dialog templates. The
// plug-in finds it through the program's exported "gwhost_window_system"
// (native_windows_export.cpp); the host drives the dialogs the plug-in
// opens in it as a user would (window_access_posix.cpp).
//
// One thread: the host's, which the dialogs belong to; only posting a
// message may come from another thread.
#ifndef GW_HOST_NATIVE_WINDOWS_H
#define GW_HOST_NATIVE_WINDOWS_H

#include "ui/control_model.h"

namespace gw::gwhost {

// Made on first use and kept for the life of the process: the plug-in may
// hold windows of it until it is unloaded.
ControlModel &native_windows();

} // namespace gw::gwhost

#endif
