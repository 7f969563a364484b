// The registry: every Connection, each connection's contacts, the
// section-wide contacts that mirror the host's contact-list entries, and the
// conversations (one ConferenceEntry per open host message window).
//
// Locking rule: one registry lock guards every list and every record field
// below that is not atomic. Hold it (RegistryLock) only around walks and
// changes; never while waiting for a queue mutex, never across a wait for
// another thread, and never while calling out (host_send, PostInfoLine, the
// service library). Registry operations that must call out (a connection's
// "connectionAdd", leaving a conference, ...) queue that call with
// after_registry_unlock(): it runs on the same thread as soon as the
// outermost RegistryLock of that thread is released (at once when none is
// held), in the order queued. The profile lock (settings) is a leaf: never
// take the registry lock while holding it.
//
// Pointers to ContactEntry and ConferenceEntry records stay valid only while
// the caller holds the lock: copy what you need, unlock, then call out.
// Connections are shared: a std::shared_ptr<Connection> keeps the record
// alive on any thread; only the worker unlinks one (free_connection).
#ifndef GW_ENGINE_REGISTRY_H
#define GW_ENGINE_REGISTRY_H

#include <functional>

#include "engine/conferences.h"
#include "engine/connections.h"
#include "engine/contact_list.h"
#include "engine/contacts.h"
#include "engine/menu_tree.h"
#include "engine/section.h"

namespace gw {

// ---- the lock -----------------------------------------------------------------

// Takes the registry lock for its lifetime. Recursive: registry operations
// take it themselves, so a caller may hold it around several of them.
class RegistryLock {
  public:
    RegistryLock();
    ~RegistryLock();
    RegistryLock(const RegistryLock &) = delete;
    RegistryLock &operator=(const RegistryLock &) = delete;
};

// Runs `fn` once this thread holds no RegistryLock any more (now when it
// holds none). For calls out of the plug-in that registry changes cause.
void after_registry_unlock(std::function<void()> fn);
// True while this thread holds a RegistryLock.
bool registry_locked_by_this_thread();

} // namespace gw

#endif
