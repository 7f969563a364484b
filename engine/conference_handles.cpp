#include "engine/conference_handles.h"

#include <atomic>

#include "engine/registry.h"
#include "engine/service_library.h"

namespace gw {

namespace {

enum class Farewell { release, leave, reject };

void give_back(NMCONFERENCE conference, Farewell farewell) {
    // One variable for every call: a library whose leave or reject gives
    // the reference back clears it, and the release then has nothing to do.
    if (farewell == Farewell::leave) nm().NMLeaveConference(&conference, "");
    if (farewell == Farewell::reject) nm().NMRejectConference(&conference);
    if (conference) nm().NMReleaseConference(&conference);
}

} // namespace

struct ConferenceRef::Owner {
    explicit Owner(NMCONFERENCE c) : conference(c) {}
    ~Owner() {
        // Never a service call under the registry lock: the service's thread
        // takes that lock inside its callbacks.
        after_registry_unlock([c = conference, f = farewell.load()] { give_back(c, f); });
    }
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;

    const NMCONFERENCE conference;
    std::atomic<Farewell> farewell{Farewell::release};
};

ConferenceRef ConferenceRef::adopt(NMCONFERENCE conference) {
    ConferenceRef ref;
    if (conference) ref.owner_ = std::make_shared<Owner>(conference);
    return ref;
}

NMCONFERENCE ConferenceRef::get() const { return owner_ ? owner_->conference : nullptr; }

void ConferenceRef::leave_on_release() const {
    if (owner_) owner_->farewell.store(Farewell::leave);
}

void ConferenceRef::reject_on_release() const {
    if (owner_) owner_->farewell.store(Farewell::reject);
}

} // namespace gw
