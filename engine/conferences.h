// The conversations: one ConferenceEntry per open host message window,
// newest first. Guarded by the registry lock (registry.h).
#ifndef GW_ENGINE_CONFERENCES_H
#define GW_ENGINE_CONFERENCES_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nmenv1.h"

namespace gw {

// One open host message window. Guarded by the registry lock. The entry owns
// its conference handle: remove_conference leaves and releases it.
struct ConferenceEntry {
    std::string title;
    std::optional<std::string> peer_name; // private: contact's user id; group: unique window name
    int is_group = 0;
    int window_id = 0;
    int connection_id = 0;
    NMCONFERENCE conference = nullptr;
    std::vector<std::string> participants;
};

// Puts the entry at the head of the global list and returns it.
ConferenceEntry *add_conference(std::unique_ptr<ConferenceEntry> entry);
ConferenceEntry *find_conference_by_window(int window_id);
// Same connection and the text equal without regard to case (entries
// without a peer name are skipped); the newest first.
ConferenceEntry *find_conference_by_title(int connection_id, std::string_view title);
ConferenceEntry *find_conference_by_peer(int connection_id, std::string_view peer_name);
// Unlinks and frees the entry; when it holds a conference, leaves it
// (NMLeaveConference with an empty text) and releases it once this thread
// has let go of the registry lock.
void remove_conference(ConferenceEntry *entry);
// Every entry in list order (newest first); a snapshot.
std::vector<ConferenceEntry *> conferences();

} // namespace gw

#endif
