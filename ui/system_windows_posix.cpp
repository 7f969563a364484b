// Natively there is no window system of the platform's own. A host that
// shows the plug-in's dialogs in a window system of its making offers it
// as the program's exported "gwhost_window_system"; without it no dialog
// opens (tests install a model of their own with set_window_api).
#include "platform/platform.h"
#include "ui/system_windows.h"

namespace gw {

namespace {
// What the host's function hands back. The host is built from this source
// tree with the same compiler, so the table's layout is the plug-in's own.
using WindowSystemFn = void *(*)();
} // namespace

WindowApi *system_window_api() {
    static WindowApi *const offered = [] {
        auto offer =
            reinterpret_cast<WindowSystemFn>(platform::program_symbol("gwhost_window_system"));
        return offer ? static_cast<WindowApi *>(offer()) : nullptr;
    }();
    return offered;
}

} // namespace gw
