// Conference handles shared by the threads that use them.
//
// A conference handle is used by the worker (messages, typing, invitations),
// the service library's thread (finding an event's conversation) and the UI
// thread (conference set-up, invitation answers), each after letting go of
// the registry lock, while another thread may replace the handle or close
// the window. So every holder keeps a ConferenceRef: a window's entry, a
// pending invitation, a command while it runs. Copies share one owner per
// reference the service handed out; the last copy to go gives the reference
// back, exactly once, with NMReleaseConference.
#ifndef GW_ENGINE_CONFERENCE_HANDLES_H
#define GW_ENGINE_CONFERENCE_HANDLES_H

#include <memory>

#include "engine/nmenv1.h"

namespace gw {

class ConferenceRef {
  public:
    ConferenceRef() = default;
    // Takes over one reference the service handed out (none for null).
    static ConferenceRef adopt(NMCONFERENCE conference);

    NMCONFERENCE get() const;
    explicit operator bool() const { return owner_ != nullptr; }
    // Copies of one owner; two owners of one handle would release it twice.
    bool same_as(const ConferenceRef &other) const { return owner_ == other.owner_; }

    // How the last copy gives the reference back: after leaving the
    // conference (NMLeaveConference with an empty text), or after declining
    // the invitation into it (NMRejectConference). Shared by every copy.
    void leave_on_release() const;
    void reject_on_release() const;

    // Drops this copy. The last one calls the service; while this thread
    // holds the registry lock, that is put off until it lets go.
    void reset() { owner_.reset(); }

  private:
    struct Owner;
    std::shared_ptr<Owner> owner_;
};

} // namespace gw

#endif
