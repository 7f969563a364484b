// The conversations: one entry per open host message window, newest first.
#include "engine/conferences.h"

#include <algorithm>

#include "engine/registry.h"
#include "engine/registry_internal.h"
#include "text/ascii_case.h"

namespace gw {

using registry_detail::g_conferences;

ConferenceEntry *add_conference(std::unique_ptr<ConferenceEntry> entry) {
    RegistryLock lock;
    ConferenceEntry *e = entry.get();
    g_conferences.insert(g_conferences.begin(), std::move(entry));
    return e;
}

ConferenceEntry *find_conference_by_window(int window_id) {
    RegistryLock lock;
    for (const auto &e : g_conferences)
        if (e->window_id == window_id) return e.get();
    return nullptr;
}

ConferenceEntry *find_conference_by_title(int connection_id, std::string_view title) {
    RegistryLock lock;
    for (const auto &e : g_conferences)
        if (e->connection_id == connection_id && equal_ignoring_case(e->title, title))
            return e.get();
    return nullptr;
}

ConferenceEntry *find_conference_by_peer(int connection_id, std::string_view peer_name) {
    RegistryLock lock;
    for (const auto &e : g_conferences)
        if (e->connection_id == connection_id && e->peer_name &&
            equal_ignoring_case(*e->peer_name, peer_name))
            return e.get();
    return nullptr;
}

void remove_conference(ConferenceEntry *entry) {
    RegistryLock lock;
    // Matched by address before it is touched: a stale pointer is refused.
    auto it = std::find_if(g_conferences.begin(), g_conferences.end(),
                           [entry](const auto &e) { return e.get() == entry; });
    if (it == g_conferences.end()) return;
    (*it)->conference.leave_on_release();
    g_conferences.erase(it);
}

std::vector<ConferenceEntry *> conferences() {
    RegistryLock lock;
    std::vector<ConferenceEntry *> out;
    out.reserve(g_conferences.size());
    for (const auto &e : g_conferences)
        out.push_back(e.get());
    return out;
}

} // namespace gw
