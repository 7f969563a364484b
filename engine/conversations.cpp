#include "engine/conversations.h"

#include <utility>

#include "engine/service_library.h"
#include "text/ascii_case.h"

namespace gw {

ConversationView view_of(const ConferenceEntry &entry) {
    ConversationView v;
    v.window_id = entry.window_id;
    v.connection_id = entry.connection_id;
    v.is_group = entry.is_group != 0;
    v.title = entry.title;
    v.peer_name = entry.peer_name.value_or(std::string());
    v.participants = entry.participants;
    return v;
}

std::optional<ConversationView> conversation_by_window(int window_id) {
    RegistryLock lock;
    if (ConferenceEntry *e = find_conference_by_window(window_id)) return view_of(*e);
    return std::nullopt;
}

std::optional<ConversationView> conversation_by_peer(int connection_id, std::string_view peer) {
    RegistryLock lock;
    if (ConferenceEntry *e = find_conference_by_peer(connection_id, peer)) return view_of(*e);
    return std::nullopt;
}

std::optional<ConversationView> find_conversation(int connection_id, NMCONFERENCE conference) {
    if (!conference) return std::nullopt;
    struct Candidate {
        ConferenceRef conference;
        ConversationView view;
    };
    std::vector<Candidate> candidates;
    {
        RegistryLock lock;
        for (ConferenceEntry *e : conferences())
            if (e->connection_id == connection_id && e->conference)
                candidates.push_back({e->conference, view_of(*e)});
    }
    // The service is asked with no lock held; the copies keep the handles alive.
    for (Candidate &c : candidates)
        if (nm().NMAreConferencesEqual(c.conference.get(), conference) == 1)
            return std::move(c.view);
    return std::nullopt;
}

std::optional<ConversationView> find_conversation_and_release(int connection_id,
                                                              NMCONFERENCE *conference) {
    std::optional<ConversationView> found = find_conversation(connection_id, *conference);
    if (*conference) nm().NMReleaseConference(conference);
    return found;
}

ConferenceRef conference_of_window(int window_id) {
    RegistryLock lock;
    if (ConferenceEntry *e = find_conference_by_window(window_id)) return e->conference;
    return {};
}

bool bind_conference(int window_id, ConferenceRef conference, bool leave_old) {
    RegistryLock lock;
    ConferenceEntry *e = find_conference_by_window(window_id);
    if (!e) return false;
    ConferenceRef old = std::exchange(e->conference, std::move(conference));
    if (leave_old && !old.same_as(e->conference)) old.leave_on_release();
    return true;
}

void participant_add(std::vector<std::string> &list, const std::string &name) {
    list.insert(list.begin(), name);
}

const std::string *participant_find(const std::vector<std::string> &list, std::string_view name) {
    for (const std::string &p : list)
        if (equal_ignoring_case(p, name)) return &p;
    return nullptr;
}

bool participant_remove(std::vector<std::string> &list, std::string_view name) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (equal_ignoring_case(*it, name)) {
            list.erase(it);
            return true;
        }
    return false;
}

} // namespace gw
