// The service user handle of a connection, used by threads other than the
// worker. The worker creates the handle and releases it when the connection
// goes down; a thread that calls the service with it meanwhile holds a
// UserHandle for the length of those calls, and the worker's release waits
// until no UserHandle of that connection is held.
//
// Lock order: a UserHandle is taken before the registry lock, never while
// this thread holds it (registry operations may run while a UserHandle is
// held). Hold one only around service calls: never across host_send or
// PostInfoLine, since the host may call back into the plug-in on the same
// thread and a second UserHandle there could wait behind the worker.
#ifndef GW_ENGINE_USER_HANDLE_H
#define GW_ENGINE_USER_HANDLE_H

#include <shared_mutex>

#include "engine/connections.h"

namespace gw {

class UserHandle {
  public:
    explicit UserHandle(Connection &connection);
    UserHandle(const UserHandle &) = delete;
    UserHandle &operator=(const UserHandle &) = delete;

    // The handle, or null while the connection has none (before its first
    // login attempt, after a logout).
    NMUSER get() const { return user_; }

  private:
    std::shared_lock<std::shared_mutex> lock_;
    NMUSER user_;
};

// Worker only (or with the worker stopped): logs the user out, clears `user`
// once no UserHandle of the connection is held, then releases the handle.
// The logout runs outside the lock, since it waits for the connection's
// running event callbacks, which may wait for the host's thread.
void log_out_and_release_user(Connection &connection);

} // namespace gw

#endif
