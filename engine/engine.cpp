// What the plug-in frame asks of the engine at "start" and "stop".
#include "engine/engine.h"

#include <optional>

#include "engine/account.h"
#include "engine/registry.h"
#include "engine/registry_internal.h"
#include "engine/user_handle.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"

namespace gw {

namespace {
// The newest section-wide record at "stop", step 2 (UI thread only).
std::optional<uint64_t> g_noted_serial;
} // namespace

void engine_reset_for_start() {
    if (worker_running()) {
        // Records are freed by the worker only while it runs.
        for (const ConnectionPtr &c : connections())
            request_removal(*c);
        return;
    }
    std::vector<ConnectionPtr> left;
    {
        RegistryLock lock;
        left.swap(registry_detail::g_connections);
    }
    for (const ConnectionPtr &c : left)
        log_out_and_release_user(*c);
}

// Remembers the highest serial, or 0 for an empty list.
void engine_note_section_contacts() {
    RegistryLock lock;
    uint64_t newest = 0;
    for (ContactEntry *e : section_contacts())
        if (e->serial() > newest) newest = e->serial();
    g_noted_serial = newest;
}

// The host is told before the connection is marked, while its data is certainly still there.
void engine_request_remove_all() {
    for (const ConnectionPtr &c : connections()) {
        Section section = account_section(*c);
        auto rec = make_record<ConnectionRecord>();
        rec.medium = medium_field();
        rec.connection_id = c->id;
        rec.section = section ? const_cast<char *>(section->c_str()) : nullptr;
        host_send("connectionRemove", &rec);
        request_removal(*c);
    }
}

bool engine_connections_empty() { return connections_empty(); }

bool engine_wait_connections_empty(int wait_ms) { return wait_connections_empty(wait_ms); }

void engine_release_noted_section_contacts() {
    if (!g_noted_serial) return;
    std::vector<std::unique_ptr<ContactEntry>> noted;
    {
        RegistryLock lock;
        for (ContactEntry *e : section_contacts())
            if (e->serial() <= *g_noted_serial) noted.push_back(section_contact_list().unlink(e));
    }
    g_noted_serial.reset();
    for (const auto &e : noted) {
        ContactRecordBuilder rec(0, e->name, e->section, e->identity);
        host_send("contactlistUpdate", rec.presence("offline", 0).record());
    }
}

} // namespace gw
