// The conversations: one ConferenceEntry per open host message window,
// newest first. Guarded by the registry lock (registry.h).
#ifndef GW_ENGINE_CONFERENCES_H
#define GW_ENGINE_CONFERENCES_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conference_handles.h"

namespace gw {

// One open host message window. Guarded by the registry lock. The entry holds
// its conference (a thread that uses it outside the lock copies the ref
// first); remove_conference leaves it.
struct ConferenceEntry {
    std::string title;
    std::optional<std::string> peer_name; // private: contact's user id; group: unique window name
    int is_group = 0;
    int window_id = 0;
    int connection_id = 0;
    ConferenceRef conference;
    std::vector<std::string> participants;
};

// Puts the entry at the head of the global list and returns it.
ConferenceEntry *add_conference(std::unique_ptr<ConferenceEntry> entry);
ConferenceEntry *find_conference_by_window(int window_id);
// Same connection and the text equal without regard to case (entries
// without a peer name are skipped); the newest first.
ConferenceEntry *find_conference_by_title(int connection_id, std::string_view title);
ConferenceEntry *find_conference_by_peer(int connection_id, std::string_view peer_name);
// Unlinks and frees the entry; its conference is left (NMLeaveConference
// with an empty text) and released once this thread has let go of the
// registry lock and no other thread still holds a copy.
void remove_conference(ConferenceEntry *entry);
// Every entry in list order (newest first); a snapshot.
std::vector<ConferenceEntry *> conferences();

} // namespace gw

#endif
