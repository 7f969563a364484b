// Small owners for the service library's handles and text getters, so that
// every path of an event handler or a command gives its handles back.
// They release in their destructors: let them go out of scope with no lock
// held.
#ifndef GW_ENGINE_SERVICE_HANDLES_H
#define GW_ENGINE_SERVICE_HANDLES_H

#include <string>

#include "engine/service_library.h"

namespace gw {

// The size of every text buffer handed to the service library.
inline constexpr int kServiceTextSize = 1024;

// A text getter's result: its status and the text ("" when it failed
// before writing).
struct ServiceText {
    int status = 0;
    std::string text;
    bool ok() const { return status == 0; }
};

template <typename Handle, typename Getter> ServiceText read_service_text(Getter getter, Handle h) {
    char buffer[kServiceTextSize];
    buffer[0] = '\0';
    int status = getter(h, buffer, kServiceTextSize);
    buffer[kServiceTextSize - 1] = '\0';
    return {status, buffer};
}

// Owns one handle of kind H and releases it with `release`.
template <typename H> class Owned {
  public:
    using ReleaseFn = NMERR(NM_CALL *)(H *);
    explicit Owned(ReleaseFn ServiceApi::*release) : release_(release) {}
    ~Owned() { reset(); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

    H *out() { return &h_; }
    H get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Hands the handle over: this owner forgets it.
    H take() {
        H h = h_;
        h_ = nullptr;
        return h;
    }
    void reset() {
        if (h_) (nm().*release_)(&h_);
        h_ = nullptr;
    }

  private:
    ReleaseFn ServiceApi::*release_;
    H h_ = nullptr;
};

struct OwnedContact : Owned<NMCONTACT> {
    OwnedContact() : Owned(&ServiceApi::NMReleaseContact) {}
};
struct OwnedContactArray : Owned<NMCONTACTARRAY> {
    OwnedContactArray() : Owned(&ServiceApi::NMReleaseContactArray) {}
};
struct OwnedConference : Owned<NMCONFERENCE> {
    OwnedConference() : Owned(&ServiceApi::NMReleaseConference) {}
};
struct OwnedMessage : Owned<NMMESSAGE> {
    OwnedMessage() : Owned(&ServiceApi::NMReleaseMessage) {}
};
struct OwnedFolder : Owned<NMFOLDER> {
    OwnedFolder() : Owned(&ServiceApi::NMReleaseFolder) {}
};

} // namespace gw

#endif
