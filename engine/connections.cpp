// Connections: creation, look-up, the flag requests of other threads, and
// taking a connection's contacts offline when it goes down.
#include "engine/connections.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/account.h"
#include "engine/command_conversation_invitations.h"
#include "engine/registry.h"
#include "engine/registry_internal.h"
#include "engine/status_report.h"
#include "engine/worker.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "text/ascii_case.h"

namespace gw {

using registry_detail::g_connections;

namespace {
// Both helpers copy a value out inside with_profile, so the caller holds its own text and no
// reference into the profile.
Section section_of(AccountProfile *profile) {
    return with_profile(*profile, [](AccountProfile &p) { return p.section; });
}
std::string account_name_of(AccountProfile *profile) {
    return with_profile(*profile, [](AccountProfile &p) { return p.username; });
}
} // namespace

Connection::Connection(int id, AccountProfile *profile, std::string user_name)
    : id(id), profile(profile), user_name(std::move(user_name)),
      menu(new_root_menu(MENU_TARGET_CONNECTION, id, account_name_of(profile),
                         section_of(profile))) {}

// Runs when the last ConnectionPtr goes, so the menu outlives removal from the list for as long as
// a caller or a deferred action still holds the connection.
Connection::~Connection() { free_menu_tree(menu); }

ConnectionPtr create_connection(const std::string &user_name,
                                const std::optional<std::string> &password,
                                const std::optional<std::string> &server,
                                const std::optional<std::string> &port) {
    AccountProfile *profile = find_profile(user_name);
    if (!profile) {
        profile = find_or_create_profile(user_name);
        with_profile(*profile, [&](AccountProfile &p) {
            p.password = password;
            p.server = server;
            p.port = port;
        });
    } else {
        with_profile(*profile, [](AccountProfile &p) { p.removed = 0; });
    }
    AccountProfile account = with_profile(*profile, [&](AccountProfile &p) {
        if (!p.echoed_name || p.echoed_name->empty()) p.echoed_name = user_name;
        return p;
    });

    int id;
    {
        RegistryLock lock;
        id = registry_detail::g_next_connection_id++;
    }
    auto connection = std::make_shared<Connection>(id, profile, user_name);
    connection->last_attempt = platform::now_seconds();
    connection->hold = 1;

    after_registry_unlock([connection, account] {
        auto rec = make_record<ConnectionRecord>();
        rec.medium = medium_field();
        rec.connection_id = connection->id;
        rec.user_name = const_cast<char *>(connection->user_name.c_str());
        rec.section = account.section ? const_cast<char *>(account.section->c_str()) : nullptr;
        rec.menu = connection->menu;
        host_send("connectionAdd", &rec);
        report_status(*connection, 0);
        connection->away = account.status != 0 ? 1 : 0;
        connection->status_code = account.status;
        PostInfoLine(connection->id, -1, "infoCreateConn", {{"username", connection->user_name}});
        connection->state = 3;
        {
            RegistryLock lock;
            g_connections.insert(g_connections.begin(), connection);
        }
        wake_worker(); // its first login need not wait for the worker's next round
    });
    return connection;
}

// Returns a shared pointer, so the connection stays valid for the caller even if another thread
// takes it off the list. Null when no connection has the id.
ConnectionPtr find_connection(int id) {
    RegistryLock lock;
    for (const ConnectionPtr &c : g_connections)
        if (c->id == id) return c;
    return nullptr;
}

ConnectionPtr find_connection_by_user(std::string_view user_name) {
    RegistryLock lock;
    for (const ConnectionPtr &c : g_connections)
        if (equal_ignoring_case(c->user_name, user_name)) return c;
    return nullptr;
}

// A copy of the list: callers can walk it without the lock while connections are added or removed,
// and each element stays alive as long as the copy does.
std::vector<ConnectionPtr> connections() {
    RegistryLock lock;
    return g_connections;
}

bool connections_empty() {
    RegistryLock lock;
    return g_connections.empty();
}

namespace {
// Woken whenever a connection leaves the list. The mutex is taken before the
// registry lock by the waiter and never while the registry lock is held.
std::mutex g_left_mutex;
std::condition_variable g_left;

void announce_left() {
    { std::lock_guard<std::mutex> lock(g_left_mutex); }
    g_left.notify_all();
}
} // namespace

bool wait_connections_empty(int wait_ms) {
    std::unique_lock<std::mutex> lock(g_left_mutex);
    return g_left.wait_for(lock, std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms),
                           [] { return connections_empty(); });
}

void free_connection(const ConnectionPtr &connection) {
    // Commands still queued are dropped; the invitations among them are
    // held in the invitation set and given back with it below.
    connection->queue.take_all();
    RegistryLock lock;
    g_connections.erase(std::remove(g_connections.begin(), g_connections.end(), connection),
                        g_connections.end());
    // The connection's conversations go with it (ids are never reused, so
    // nothing could reach them again); their conferences are left and released.
    for (ConferenceEntry *conv : conferences())
        if (conv->connection_id == connection->id) remove_conference(conv);
    // Its invitations go too, queued or waiting for the user's answer.
    after_registry_unlock([id = connection->id] { release_pending_invitations(id); });
    after_registry_unlock(announce_left);
}

// The id the next create_connection will take, without using it up. Another thread may create a
// connection first, so the value is only a forecast.
int peek_next_connection_id() {
    RegistryLock lock;
    return registry_detail::g_next_connection_id;
}

// ---- flag requests ---------------------------------------------------------------

void change_flags(Connection &connection, const FlagChange &change) {
    {
        RegistryLock lock;
        if (change.remove_requested) connection.remove_requested = *change.remove_requested;
        if (change.hold) connection.hold = *change.hold;
        if (change.attempts) connection.attempts = *change.attempts;
        if (change.login_requested) connection.login_requested = *change.login_requested;
        // Last, so that the worker never sees the request without the rest.
        if (change.disconnect_requested)
            connection.disconnect_requested = *change.disconnect_requested;
    }
    wake_worker();
}

// Leaves remove_requested as it is; request_removal sets it as well, but does not touch hold.
void request_logout(Connection &connection, int hold) {
    change_flags(connection, FlagChange{.disconnect_requested = 1, .hold = hold});
}

void request_removal(Connection &connection) {
    change_flags(connection, FlagChange{.disconnect_requested = 1, .remove_requested = 1});
}

// ---- going offline ------------------------------------------------------------------

void take_contacts_offline(Connection &connection, bool keep_offline_entries) {
    report_status(connection, -1);
    std::vector<std::unique_ptr<ContactEntry>> freed, kept_entries;
    {
        RegistryLock lock;
        std::string time_text;
        const int id = connection.id;
        std::vector<ContactEntry *> kept;
        for (ContactEntry *entry : connection.contacts.entries()) {
            if (keep_offline_entries && !entry->online) {
                kept.push_back(entry);
                continue;
            }
            ContactEntry *record = find_section_contact(entry->name, entry->section);
            if (!record) continue;
            if (connection.state == 1) {
                if (ConferenceEntry *conv = find_conference_by_title(id, entry->name)) {
                    if (time_text.empty()) time_text = platform::local_ctime();
                    int window = conv->window_id;
                    after_registry_unlock([id, window, time_text] {
                        PostInfoLine(id, window, "infoDisconnectedTime", {{"time", time_text}});
                    });
                }
            }
            if (!entry->online) continue;
            after_registry_unlock([id, display = entry->display_name(), name = entry->name,
                                   section = entry->section, identity = entry->identity,
                                   menu = record->menu] {
                ContactRecordBuilder rec(id, name, section, identity);
                rec.display_name(display).display_name2(display).presence("offline", 0).menu(menu);
                host_send("contactlistUpdate", rec.record());
                std::string offline = display + ": Offline User";
                host_send("contactlistUpdate", rec.display_name2(offline).record());
            });
            entry->online = 0;
            entry->away = 0;
        }
        for (auto &entry : connection.contacts.take_all())
            if (std::find(kept.begin(), kept.end(), entry.get()) == kept.end())
                freed.push_back(std::move(entry));
            else
                kept_entries.push_back(std::move(entry));
        // Back in their order, newest first.
        for (auto it = kept_entries.rbegin(); it != kept_entries.rend(); ++it)
            connection.contacts.push_front(std::move(*it));
    }
}

} // namespace gw
