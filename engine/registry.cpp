#include "engine/registry.h"

#include <mutex>
#include <thread>

#include "engine/registry_internal.h"

namespace gw {

namespace registry_detail {
std::vector<ConnectionPtr> g_connections;
std::vector<std::unique_ptr<ConferenceEntry>> g_conferences;
int g_next_connection_id = 0;
} // namespace registry_detail

namespace {

// The registry lock; every list of the registry is guarded by it.
std::mutex g_registry_mutex;

// Only one thread holds the registry lock at a time, so the depth of its
// RegistryLocks and the calls out it queued are plain globals guarded by the
// lock itself; `g_owner` tells a thread whether it is the holder. (No
// thread_local state: the module may be unloaded and loaded again within one
// process, and per-thread destructors of a module that is gone crash the
// threads that outlive it.)
int g_depth = 0;                              // guarded by g_registry_mutex
std::vector<std::function<void()>> g_pending; // guarded by g_registry_mutex
std::atomic<std::thread::id> g_owner{std::thread::id()};

} // namespace

// A thread that holds the lock already only counts one level more: the
// mutex is taken once, by the outermost RegistryLock.
RegistryLock::RegistryLock() {
    const std::thread::id self = std::this_thread::get_id();
    if (g_owner.load(std::memory_order_relaxed) == self) {
        ++g_depth;
        return;
    }
    g_registry_mutex.lock();
    g_depth = 1;
    g_owner.store(self, std::memory_order_relaxed);
}

RegistryLock::~RegistryLock() {
    if (--g_depth > 0) return;
    std::vector<std::function<void()>> due;
    g_owner.store(std::thread::id(), std::memory_order_relaxed);
    due.swap(g_pending);
    g_registry_mutex.unlock();
    // In the order queued; a call that queues more while no lock is held
    // runs it at once, as if there were no lock at all.
    for (std::function<void()> &fn : due)
        fn();
}

void after_registry_unlock(std::function<void()> fn) {
    if (g_owner.load() == std::this_thread::get_id()) {
        g_pending.push_back(std::move(fn)); // this thread holds the lock
        return;
    }
    fn();
}

bool registry_locked_by_this_thread() { return g_owner.load() == std::this_thread::get_id(); }

} // namespace gw
