#include "hostapi/plugin_state.h"

#include <atomic>
#include <mutex>

namespace gw {

namespace {
// Written on the UI thread at "load"/"unload", read from the worker when it
// saves settings: one small lock.
std::mutex g_mutex;
std::string g_settings_directory;
std::atomic<bool> g_wide{true};
} // namespace

std::string settings_directory() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_settings_directory;
}

void set_settings_directory(const std::string &dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings_directory = dir;
}

bool wide_character_mode() { return g_wide.load(); }
void set_wide_character_mode(bool on) { g_wide.store(on); }

} // namespace gw
