// The plug-in's side of the host interface: the stored `host_send`, the
// fixed names every request carries, and record builders.
#ifndef GW_HOSTAPI_HOST_API_H
#define GW_HOSTAPI_HOST_API_H

#include <cstring>
#include <type_traits>

#include "hostapi/host_records.h"

namespace gw {

// "A3D15B72-6E09-4c1b-8d2F-91C0E4B7A356": the first argument of every request.
extern const char kPluginId[];
// "NOVELL", the medium field of every record the plug-in sends.
extern const char kMedium[];
// "GroupWise Messenger".
extern const char kMediumDisplayName[];

// Mutable views of the fixed names for record fields (records carry char*;
// the host only reads them).
char *medium_field();
char *plugin_id_field();

// Stored at "informationRequest"/"load", cleared at "unload". Atomic: the
// worker and the service library's thread read it while the UI thread may
// change it.
void set_host_send(host_send_fn fn);
host_send_fn host_send_function();

// Sends one request to the host; 0 when no host is attached. Safe from any
// thread and never called with a lock of the plug-in held (see registry.h).
int host_send(const char *event, void *record);

// A zero-filled record with its size in place.
template <typename R> R make_record() {
    static_assert(std::is_trivially_copyable_v<R>);
    R r;
    std::memset(&r, 0, sizeof r);
    r.record_size = static_cast<int32_t>(sizeof r);
    return r;
}

// A zero-filled record whose first field is not a size (MenuEntry, AlertRecord, ...).
template <typename R> R make_zeroed() {
    static_assert(std::is_trivially_copyable_v<R>);
    R r;
    std::memset(&r, 0, sizeof r);
    return r;
}

} // namespace gw

#endif
