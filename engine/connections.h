// The Connection records: one per account that is online or trying to be.
// The list is guarded by the registry lock (registry.h).
#ifndef GW_ENGINE_CONNECTIONS_H
#define GW_ENGINE_CONNECTIONS_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command_queue.h"
#include "engine/contact_list.h"
#include "engine/nmenv1.h"
#include "hostapi/host_records.h"
#include "settings/account_profile.h"

namespace gw {

// The live connection of one account. The flags are atomic: other threads
// set them (preferably through the request_* helpers below, which set the
// ones that belong together under the registry lock and wake the worker);
// the worker reads them once per cycle.
struct Connection {
    Connection(int id, AccountProfile *profile, std::string user_name);
    ~Connection(); // frees contacts, menu tree and queued commands
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const int id;
    AccountProfile *const profile; // borrowed; profiles are never freed
    const std::string user_name;

    // The worker logs it out at the start of its next cycle; events for it
    // are dropped meanwhile.
    std::atomic<int> disconnect_requested{0};
    // 3 connect pending, 0 waiting to reconnect, 1 online, -1 logged out.
    // Changed only by the worker (creation sets 3).
    std::atomic<int> state{3};
    std::atomic<int> attempts{0};
    std::atomic<int> away{0};
    // Own status, coded like the account's `status` (0, 1, 2, 12, 99).
    std::atomic<int> status_code{0};
    // 1: keep the account offline after the next logout; 0: reconnect.
    std::atomic<int> hold{1};
    // 1: free the connection after the next logout.
    std::atomic<int> remove_requested{0};
    // 1: the user asked for a login (a reconnect): once the connection is
    // logged out and not held, the worker makes one attempt of its own at
    // once, outside the reconnection budget, as for a new connection.
    std::atomic<int> login_requested{0};
    std::atomic<int64_t> last_attempt{0}; // seconds since 1970
    // The service user handle; written only by the worker (none until the
    // first attempt, none again after each logout). Other threads use it
    // only through a UserHandle (user_handle.h): `user_holders` counts those
    // holding it, and the worker waits on `user_let_go` for none to be left
    // before it releases the handle. `user_mutex` guards the count and the
    // clearing of `user`; it is a leaf (nothing is called while it is held),
    // and a UserHandle is taken before the registry lock, never the reverse.
    std::atomic<NMUSER> user{nullptr};
    std::mutex user_mutex;
    std::condition_variable user_let_go;
    int user_holders = 0;

    // Guarded by the registry lock.
    ContactList contacts{false}; // newest first
    std::optional<std::string> own_id;
    std::optional<std::string> own_full_name;

    // Root entry of the connection's menu; owned, built at creation, lives
    // as long as the record.
    MenuEntry *const menu;

    // Commands for the worker; has its own lock (command_queue.h).
    CommandQueue queue;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Creates the connection of an account (creating the account when there is
// none), announces it to the host and puts it at the head of the list.
ConnectionPtr create_connection(const std::string &user_name,
                                const std::optional<std::string> &password,
                                const std::optional<std::string> &server,
                                const std::optional<std::string> &port);
ConnectionPtr find_connection(int id);
// User name equal without regard to case; the newest connection first.
ConnectionPtr find_connection_by_user(std::string_view user_name);
// Every connection, in list order (newest first).
std::vector<ConnectionPtr> connections();
bool connections_empty();
// Waits up to `wait_ms` for the list to be empty, woken by every removal;
// true when it is. Never with the registry lock held.
bool wait_connections_empty(int wait_ms);
// Worker only: unlinks the connection, removes its conversations (their
// conferences are left and released) and gives back the conference handles
// of invitations still queued; the record and everything it owns are freed
// when the last reference goes.
void free_connection(const ConnectionPtr &connection);
// Reports the connection offline, tells the host that its online contacts
// went offline, and empties its contact list. `keep_offline_entries`: the
// entries that were offline stay (contacts added while the account was
// offline, whose adds wait in the queue for the next login).
void take_contacts_offline(Connection &connection, bool keep_offline_entries = false);

// Flag requests; each wakes the worker.
// Log out at the next cycle; `hold` 1 keeps the account offline after it,
// 0 starts the reconnection cycle.
void request_logout(Connection &connection, int hold);
// Log out and free the connection.
void request_removal(Connection &connection);
// Sets the given flags together (under the registry lock) and wakes the
// worker; a field left std::nullopt is not touched. disconnect_requested
// is written last.
struct FlagChange {
    std::optional<int> disconnect_requested, remove_requested, hold, attempts, login_requested;
};
void change_flags(Connection &connection, const FlagChange &change);

// The next connection id (ids grow from 0 and are never reused).
int peek_next_connection_id();

} // namespace gw

#endif
