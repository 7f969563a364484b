#include "ui/window_api.h"

#include <atomic>

#include "ui/system_windows.h"

namespace gw {

namespace {
std::atomic<WindowApi *> g_installed{nullptr};
} // namespace

WindowApi *window_api() {
    if (WindowApi *api = g_installed.load()) return api;
    return system_window_api();
}

void set_window_api(WindowApi *api) { g_installed.store(api); }

} // namespace gw
