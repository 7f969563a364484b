#include "engine/conference_handles.h"

#include <mutex>
#include <vector>

#include "engine/service_library.h"

namespace gw {

namespace {

struct Retired {
    NMCONFERENCE conference;
    bool leave;
};

// Guards the pin count and the retired handles. A leaf lock: nothing is
// called while it is held.
std::mutex g_mutex;
int g_pins = 0;
std::vector<Retired> g_retired;

void release_now(std::vector<Retired> handles) {
    for (Retired &r : handles) {
        if (r.leave) nm().NMLeaveConference(&r.conference, "");
        if (r.conference) nm().NMReleaseConference(&r.conference);
    }
}

} // namespace

ConferencePin::ConferencePin() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_pins;
}

ConferencePin::~ConferencePin() {
    std::vector<Retired> due;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (--g_pins == 0) due.swap(g_retired);
    }
    release_now(std::move(due));
}

void retire_conference(NMCONFERENCE conference, bool leave) {
    if (!conference) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_pins > 0) {
            g_retired.push_back({conference, leave});
            return;
        }
    }
    release_now({{conference, leave}});
}

void release_retired_conferences() {
    std::vector<Retired> due;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_pins == 0) due.swap(g_retired);
    }
    release_now(std::move(due));
}

} // namespace gw
