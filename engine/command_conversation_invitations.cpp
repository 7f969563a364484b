#include "engine/command_conversation_invitations.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

namespace gw {

namespace {

struct Invitation {
    int connection_id;
    ConferenceRef conference;
    bool asked; // false: still queued for the worker
};

// Guards the set. A leaf lock: the refs taken out are dropped, and so the
// service called, after it is released.
std::mutex g_mutex;
// One element per reference the service handed out (the same conference may
// be reported twice, each time with a reference to give back).
std::vector<Invitation> g_invitations;

void put(int connection_id, ConferenceRef conference, bool asked) {
    if (!conference) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_invitations.push_back({connection_id, std::move(conference), asked});
}

ConferenceRef take(int connection_id, NMCONFERENCE conference, bool asked) {
    if (!conference) return {};
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = std::find_if(g_invitations.begin(), g_invitations.end(), [&](const Invitation &i) {
        return i.connection_id == connection_id && i.asked == asked &&
               i.conference.get() == conference;
    });
    if (it == g_invitations.end()) return {};
    ConferenceRef ref = std::move(it->conference);
    g_invitations.erase(it);
    return ref;
}

template <typename Pred> void release_where(Pred pred) {
    std::vector<Invitation> due;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto keep = std::stable_partition(g_invitations.begin(), g_invitations.end(),
                                          [&](const Invitation &i) { return !pred(i); });
        std::move(keep, g_invitations.end(), std::back_inserter(due));
        g_invitations.erase(keep, g_invitations.end());
    }
    // An invitation the user was asked about is declined; one still queued
    // was never shown, so it is only given back.
    for (const Invitation &i : due)
        if (i.asked) i.conference.reject_on_release();
}

} // namespace

void hold_queued_invitation(int connection_id, ConferenceRef conference) {
    put(connection_id, std::move(conference), false);
}

ConferenceRef take_queued_invitation(int connection_id, NMCONFERENCE conference) {
    return take(connection_id, conference, false);
}

void add_pending_invitation(int connection_id, ConferenceRef conference) {
    put(connection_id, std::move(conference), true);
}

bool is_pending_invitation(int connection_id, NMCONFERENCE conference) {
    if (!conference) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::any_of(g_invitations.begin(), g_invitations.end(), [&](const Invitation &i) {
        return i.connection_id == connection_id && i.asked && i.conference.get() == conference;
    });
}

ConferenceRef claim_pending_invitation(int connection_id, NMCONFERENCE conference) {
    return take(connection_id, conference, true);
}

void release_pending_invitations(int connection_id) {
    release_where(
        [connection_id](const Invitation &i) { return i.connection_id == connection_id; });
}

void release_all_pending_invitations() {
    release_where([](const Invitation &) { return true; });
}

size_t pending_invitation_count() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<size_t>(std::count_if(g_invitations.begin(), g_invitations.end(),
                                             [](const Invitation &i) { return i.asked; }));
}

} // namespace gw
