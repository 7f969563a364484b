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

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/command_queue.h"
#include "engine/nmenv1.h"
#include "hostapi/host_records.h"
#include "settings/account_profile.h"

namespace gw {

// A host contact-list section; std::nullopt is the default section.
using Section = std::optional<std::string>;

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

// ---- sections -------------------------------------------------------------------

// Equal without regard to case; an absent section equals "root".
bool sections_equal(const Section &a, const Section &b);

// ---- contacts ----------------------------------------------------------------------

class ContactList;

// A contact of one connection, or a section-wide record (one per contact
// name and section: the entry the plug-in gave the host with connection -1).
// Guarded by the registry lock. `display_name` and `dn` are looked up by
// index, so they change only through their setters.
struct ContactEntry {
    ContactEntry(std::string name, std::string display_name, Section group, std::string identity,
                 Section section);
    ~ContactEntry(); // frees the menu tree
    ContactEntry(const ContactEntry &) = delete;
    ContactEntry &operator=(const ContactEntry &) = delete;

    const std::string name; // the user id; compared without regard to case
    const Section section;  // host section; none = default
    Section group;          // server folder; "root" for the root folder
    std::optional<std::string> status_text;
    std::string identity; // "1:<name>:<display name>"
    int online = 0;
    int away = 0;
    int last_status = 0;
    MenuEntry *menu = nullptr; // section-wide records only; owned

    const std::string &display_name() const { return display_name_; }
    const std::optional<std::string> &dn() const { return dn_; }
    void set_display_name(std::string display_name);
    void set_dn(std::optional<std::string> dn);
    // Creation order: a later entry has a higher number.
    uint64_t serial() const { return serial_; }

  private:
    friend class ContactList;
    std::string display_name_;
    std::optional<std::string> dn_;
    ContactList *owner_ = nullptr;
    ContactEntry *prev_ = nullptr, *next_ = nullptr; // list order, newest first
    uint64_t serial_ = 0; // creation order; the newest entry has the highest
};

// A list of contacts, newest first, indexed by name, display name and
// distinguished name (case-folded; with the entry's section for the
// section-wide list). Guarded by the registry lock.
class ContactList {
  public:
    // `index_display` false: look-ups by display name walk the list (the
    // section-wide list is never searched by display name); true: the
    // display-name index is built at the first such look-up and kept after.
    explicit ContactList(bool keyed_by_section, bool index_display = true);
    ~ContactList();
    ContactList(const ContactList &) = delete;
    ContactList &operator=(const ContactList &) = delete;

    // Puts the entry at the head of the list and returns it.
    ContactEntry *push_front(std::unique_ptr<ContactEntry> entry);
    // Unlinks the entry (a live one: pointers are valid only under the lock);
    // null when it is on another list or none.
    std::unique_ptr<ContactEntry> unlink(ContactEntry *entry);
    // Unlinks every entry; returned in list order.
    std::vector<std::unique_ptr<ContactEntry>> take_all();

    // The newest entry whose field equals `text` (case ignored) and, on a
    // list keyed by section, whose section equals `section`.
    ContactEntry *find_name(std::string_view text, const Section &section = std::nullopt) const;
    ContactEntry *find_display(std::string_view text, const Section &section = std::nullopt) const;
    ContactEntry *find_dn(std::string_view text, const Section &section = std::nullopt) const;

    // Every entry in list order (newest first). A snapshot: safe to change
    // the list while walking it (entries removed meanwhile dangle).
    std::vector<ContactEntry *> entries() const;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // True when `entry` is on this list now (compared by address only, so a
    // stale pointer may be asked about).
    bool contains(const ContactEntry *entry) const;

  private:
    friend struct ContactEntry;
    // Hash of the case-folded key -> entries: one small node per entry and no
    // key strings; look-ups confirm the text itself, so collisions only cost
    // a comparison.
    using Index = std::unordered_multimap<uint64_t, ContactEntry *>;
    enum class Field { Name, Display, Dn };
    uint64_t key(std::string_view text, const Section &section) const;
    static void index_add(Index &index, uint64_t key, ContactEntry *entry);
    static void index_remove(Index &index, uint64_t key, ContactEntry *entry);
    ContactEntry *newest_in_list(const Index &index, Field field, std::string_view text,
                                 const Section &section) const;

    void unlink_node(ContactEntry *entry);

    bool display_indexed() const { return index_display_ && display_built_; }

    bool keyed_by_section_;
    bool index_display_;
    mutable bool display_built_ = false;
    // The list itself, owned, newest first.
    ContactEntry *head_ = nullptr;
    size_t size_ = 0;
    Index by_name_, by_dn_;
    mutable Index by_display_;
};

// ---- connections --------------------------------------------------------------------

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
    std::atomic<int64_t> last_attempt{0}; // seconds since 1970
    // The service user handle; written only by the worker (none until the
    // first attempt, none again after each logout).
    std::atomic<NMUSER> user{nullptr};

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
// went offline, and empties its contact list.
void take_contacts_offline(Connection &connection);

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
    std::optional<int> disconnect_requested, remove_requested, hold, attempts;
};
void change_flags(Connection &connection, const FlagChange &change);

// ---- contacts of a connection (lock held for the returned pointer) ------------------------

// The first match in list order, or null. The section test compares the
// account's section with `section`, not the entry's: with another section
// nothing is found.
ContactEntry *find_contact(Connection &connection, std::string_view name, const Section &section);
ContactEntry *find_contact_by_dn(Connection &connection, std::string_view dn,
                                 const Section &section);
ContactEntry *find_contact_by_display(Connection &connection, std::string_view display_name,
                                      const Section &section);
// A new entry at the head of the connection's list; texts copied, flags,
// status, dn and menu empty.
ContactEntry *add_contact(Connection &connection, const Section &group, const std::string &name,
                          const std::string &display_name, const std::string &identity,
                          const Section &section);
void remove_contact(Connection &connection, ContactEntry *entry);

// ---- section-wide contacts (lock held for the returned pointer) ------------------------------

ContactEntry *find_section_contact(std::string_view name, const Section &section);
ContactEntry *find_section_contact_by_dn(std::string_view dn, const Section &section);
// A new record at the head, or null when one with the same name and section
// exists. An absent display name is replaced by the name.
ContactEntry *add_section_contact(const std::string &name,
                                  const std::optional<std::string> &display_name,
                                  const Section &group, const std::string &identity,
                                  const Section &section);
void remove_section_contact(ContactEntry *entry);
// Every record in list order (newest first); a snapshot as ContactList::entries.
std::vector<ContactEntry *> section_contacts();
// The live section-wide list itself (lock held).
ContactList &section_contact_list();

// ---- conversations (lock held for the returned pointer)
// ------------------------------------------

// One open host message window. Guarded by the registry lock. The entry owns
// its conference handle: remove_conference leaves and releases it.
struct ConferenceEntry {
    std::string title;
    std::optional<std::string> peer_name; // private: contact's user id; group: unique window name
    int is_group = 0;
    int window_id = 0;
    int connection_id = 0;
    NMCONFERENCE conference = nullptr;
    std::vector<std::string> participants;
};

// Puts the entry at the head of the global list and returns it.
ConferenceEntry *add_conference(std::unique_ptr<ConferenceEntry> entry);
ConferenceEntry *find_conference_by_window(int window_id);
// Same connection and the text equal without regard to case (entries
// without a peer name are skipped); the newest first.
ConferenceEntry *find_conference_by_title(int connection_id, std::string_view title);
ConferenceEntry *find_conference_by_peer(int connection_id, std::string_view peer_name);
// Unlinks and frees the entry; when it holds a conference, leaves it
// (NMLeaveConference with an empty text) and releases it once this thread
// has let go of the registry lock.
void remove_conference(ConferenceEntry *entry);
// Every entry in list order (newest first); a snapshot.
std::vector<ConferenceEntry *> conferences();

// ---- menu trees
// -----------------------------------------------------------------------------------

// Menu records and their texts are allocated with these, so that
// free_menu_tree can release trees built anywhere in the plug-in.
MenuEntry *new_menu_entry();   // zero-filled
MenuTarget *new_menu_target(); // zero-filled
char *menu_string(std::string_view text);
// A root entry (kind 4, the menu callback) whose target has `target_kind`,
// `target_id`, a copy of `name` and of `section` (or none).
MenuEntry *new_root_menu(int target_kind, int target_id, const std::string &name,
                         const Section &section);
// Releases an entry, its children recursively and the entries following it
// in the same list, each with its texts and target.
void free_menu_tree(MenuEntry *entry);

// ---- lifecycle
// ---------------------------------------------------------------------------------------

// The next connection id (ids grow from 0 and are never reused).
int peek_next_connection_id();

} // namespace gw

#endif
