#include "engine/command_conversation_invitations.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/service_library.h"

namespace gw {

namespace {

// Guards the set. A leaf lock: the service library is called after it is
// released.
std::mutex g_mutex;
// One element per reference the service handed out (the same conference may
// be reported twice, each time with a reference to give back).
std::multimap<int, NMCONFERENCE> g_pending;

void reject_and_release(const std::vector<NMCONFERENCE> &handles) {
    // One variable for both calls: a library whose reject gives the
    // reference back clears it, and the release then has nothing to do.
    for (NMCONFERENCE h : handles) {
        nm().NMRejectConference(&h);
        if (h) nm().NMReleaseConference(&h);
    }
}

} // namespace

void add_pending_invitation(int connection_id, NMCONFERENCE conference) {
    if (!conference) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pending.emplace(connection_id, conference);
}

bool is_pending_invitation(int connection_id, NMCONFERENCE conference) {
    if (!conference) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto [first, last] = g_pending.equal_range(connection_id);
    for (auto it = first; it != last; ++it)
        if (it->second == conference) return true;
    return false;
}

bool claim_pending_invitation(int connection_id, NMCONFERENCE conference) {
    if (!conference) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto [first, last] = g_pending.equal_range(connection_id);
    for (auto it = first; it != last; ++it)
        if (it->second == conference) {
            g_pending.erase(it);
            return true;
        }
    return false;
}

void release_pending_invitations(int connection_id) {
    std::vector<NMCONFERENCE> handles;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto [first, last] = g_pending.equal_range(connection_id);
        for (auto it = first; it != last; ++it)
            handles.push_back(it->second);
        g_pending.erase(first, last);
    }
    reject_and_release(handles);
}

void release_all_pending_invitations() {
    std::vector<NMCONFERENCE> handles;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto &entry : g_pending)
            handles.push_back(entry.second);
        g_pending.clear();
    }
    reject_and_release(handles);
}

size_t pending_invitation_count() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_pending.size();
}

} // namespace gw
