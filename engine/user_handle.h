// The service user handle of a connection, used by threads other than the
// worker. The worker creates the handle and releases it when the connection
// goes down; a thread that calls the service with it meanwhile holds a
// UserHandle for the length of those calls, and the worker's release waits
// until every UserHandle that was given the handle is gone. One taken once
// the release has begun gets none.
//
// Lock order: a UserHandle is taken before the registry lock, never while
// this thread holds it (registry operations may run while a UserHandle is
// held). Hold one only around service calls, not across host_send or
// PostInfoLine: the worker may be waiting for it.
#ifndef GW_ENGINE_USER_HANDLE_H
#define GW_ENGINE_USER_HANDLE_H

#include "engine/connections.h"

namespace gw {

class UserHandle {
  public:
    explicit UserHandle(Connection &connection);
    ~UserHandle();
    UserHandle(const UserHandle &) = delete;
    UserHandle &operator=(const UserHandle &) = delete;

    // The handle, or null while the connection has none (before its first
    // login attempt, after a logout).
    NMUSER get() const { return user_; }

  private:
    Connection &connection_;
    NMUSER user_;
};

// Worker only (or with the worker stopped): logs the user out, clears `user`,
// waits until no UserHandle holds the handle, then releases it. The logout
// runs before, since it waits for the connection's running event callbacks,
// which may wait for the host's thread.
void log_out_and_release_user(Connection &connection);

} // namespace gw

#endif
