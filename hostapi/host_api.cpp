#include "hostapi/host_api.h"

#include <atomic>

namespace gw {

const char kPluginId[] = "A3D15B72-6E09-4c1b-8d2F-91C0E4B7A356";
const char kMedium[] = "NOVELL";
const char kMediumDisplayName[] = "GroupWise Messenger";

namespace {
std::atomic<host_send_fn> g_host_send{nullptr};
// Writable copies handed out in record fields; the host must not write them.
char g_medium[] = "NOVELL";
char g_plugin_id[] = "A3D15B72-6E09-4c1b-8d2F-91C0E4B7A356";
} // namespace

char *medium_field() { return g_medium; }
char *plugin_id_field() { return g_plugin_id; }

void set_host_send(host_send_fn fn) { g_host_send.store(fn); }
host_send_fn host_send_function() { return g_host_send.load(); }

int host_send(const char *event, void *record) {
    host_send_fn fn = g_host_send.load();
    if (!fn) return 0;
    return fn(g_plugin_id, const_cast<char *>(event), record);
}

} // namespace gw
