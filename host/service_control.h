// The simulated service's control functions, found in the service library
// the plug-in runs with. The reference host uses them to play the other
// users of the demo world (peers writing, joining, changing presence) and to
// cut a connection. With the vendor's real library none of them exists and
// every call says so.
#ifndef GW_HOST_SERVICE_CONTROL_H
#define GW_HOST_SERVICE_CONTROL_H

#include <optional>
#include <string>

#include "hostapi/host_records.h"

namespace gw::gwhost {

class ServiceControl {
  public:
    ServiceControl() = default;
    ~ServiceControl();
    ServiceControl(const ServiceControl &) = delete;
    ServiceControl &operator=(const ServiceControl &) = delete;

    // Opens the library at `path` (the copy the plug-in loads, so both use
    // one instance); false when it is not the simulated service.
    bool open(const std::string &path);
    bool available() const { return send_ != nullptr; }

    // Each returns the simulator's result (0: done); -1 when unavailable.
    int peer_send(const std::string &peer, const std::string &to, const std::string &rtf);
    int peer_status(const std::string &peer, int status, const std::string &text);
    int peer_join(const std::string &peer, int conference);
    int peer_leave(const std::string &peer, int conference);
    int drop_connection(const std::string &user);
    // The newest conference both users are members of; 0 when none.
    int find_conference(const std::string &a, const std::string &b);
    // Presence code and status text of a user as the server holds it.
    std::optional<std::pair<int, std::string>> user_status(const std::string &user);
    // The server's state as JSON (privacy lists among it); empty when unavailable.
    std::string server_state();

  private:
    using SendFn = int(GW_CDECL *)(const char *, const char *, const char *, int *);
    using StatusFn = int(GW_CDECL *)(const char *, int, const char *, const char *);
    using ConferenceFn = int(GW_CDECL *)(const char *, int);
    using UserFn = int(GW_CDECL *)(const char *);
    using FindFn = int(GW_CDECL *)(const char *, const char *);
    using UserStatusFn = int(GW_CDECL *)(const char *, int *, char *, int);
    using StateFn = int(GW_CDECL *)(char *, int);

    void *library_ = nullptr;
    SendFn send_ = nullptr;
    StatusFn status_ = nullptr;
    ConferenceFn join_ = nullptr, leave_ = nullptr;
    UserFn drop_ = nullptr;
    FindFn find_ = nullptr;
    UserStatusFn user_status_ = nullptr;
    StateFn state_ = nullptr;
};

// Plain text as the service's rich text: "*word*" becomes bold.
std::string rtf_of(const std::string &text);

} // namespace gw::gwhost

#endif
