// The window system the reference host offers the plug-in natively, found
// by the plug-in among the program's exported symbols. It must be exported
// by the executable itself, so this file is compiled into every program
// that links the reference host's library rather than archived in it.
#include "host/native_windows.h"

extern "C" __attribute__((visibility("default"))) void *gwhost_window_system() {
    try {
        return static_cast<gw::WindowApi *>(&gw::gwhost::native_windows());
    } catch (...) {
        return nullptr;
    }
}
