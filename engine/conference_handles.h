// Conference handles held by conversations, used outside the registry lock.
//
// A ConferenceEntry owns its handle, but the handle is used by the worker
// (messages, typing), the service library's thread (finding an event's
// conversation) and the UI thread (conference set-up) after they let go of
// the registry lock, while another thread may replace the handle or close the
// window. So a thread that copies a handle out of an entry pins handles first
// (while it still holds the registry lock), and a handle taken out of an
// entry is retired rather than released: it is left and released once no
// thread holds a pin any more.
#ifndef GW_ENGINE_CONFERENCE_HANDLES_H
#define GW_ENGINE_CONFERENCE_HANDLES_H

#include "engine/nmenv1.h"

namespace gw {

// Keeps every conference handle that was in an entry when it was made alive
// until it is destroyed. Make it while holding the registry lock, before
// copying handles out of entries; it may outlive the lock.
class ConferencePin {
  public:
    ConferencePin();
    ~ConferencePin();
    ConferencePin(const ConferencePin &) = delete;
    ConferencePin &operator=(const ConferencePin &) = delete;
};

// A handle just taken out of its entry (under the registry lock): released
// (after leaving the conference when `leave`) now when no pin is held, else by
// the thread that drops the last pin. Never call it holding the registry lock
// if you want the release to happen before returning.
void retire_conference(NMCONFERENCE conference, bool leave);

// Releases what is still retired (used at shutdown; nothing is pinned then).
void release_retired_conferences();

} // namespace gw

#endif
