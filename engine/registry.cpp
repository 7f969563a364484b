#include "engine/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/registry_internal.h"
#include "engine/text_fold.h"

namespace gw {

namespace registry_detail {
std::vector<ConnectionPtr> g_connections;
std::vector<std::unique_ptr<ConferenceEntry>> g_conferences;
int g_next_connection_id = 0;
} // namespace registry_detail

namespace {

// The registry lock; every list of the registry is guarded by it.
std::recursive_mutex g_registry_mutex;
ContactList g_section_contacts{true};
// Creation order of contact entries (under the lock).
uint64_t g_next_serial = 1;

// Per thread: the depth of its RegistryLocks and the calls out that wait for
// the outermost one to go. Not thread_local on purpose: the module may be
// unloaded and loaded again within one process, and per-thread destructors
// registered by a module that is gone crash the threads that outlive it.
// The map's structure is guarded by g_threads_mutex; each state is touched
// only by its own thread. An entry goes once its thread holds no lock and
// has nothing queued.
struct ThreadState {
    int depth = 0;
    bool draining = false;
    std::vector<std::function<void()>> pending;
};
std::mutex g_threads_mutex;
std::unordered_map<std::thread::id, ThreadState> g_threads;

ThreadState &this_thread_state() {
    std::lock_guard<std::mutex> lock(g_threads_mutex);
    return g_threads[std::this_thread::get_id()]; // node addresses are stable
}

void forget_this_thread() {
    std::lock_guard<std::mutex> lock(g_threads_mutex);
    g_threads.erase(std::this_thread::get_id());
}

void drain_pending(ThreadState &t) {
    t.draining = true;
    // Calls queued while draining (the lock taken and released again by one
    // of them) join the end of the list, so the order stays the queued one.
    for (size_t i = 0; i < t.pending.size(); ++i) {
        std::function<void()> fn = std::move(t.pending[i]);
        fn();
    }
    t.pending.clear();
    t.draining = false;
}

} // namespace

RegistryLock::RegistryLock() {
    g_registry_mutex.lock();
    ++this_thread_state().depth;
}

RegistryLock::~RegistryLock() {
    ThreadState &t = this_thread_state();
    --t.depth;
    g_registry_mutex.unlock();
    if (t.depth != 0 || t.draining) return;
    if (!t.pending.empty()) drain_pending(t);
    if (t.depth == 0 && t.pending.empty()) forget_this_thread();
}

void after_registry_unlock(std::function<void()> fn) {
    ThreadState &t = this_thread_state();
    if (t.depth == 0 && !t.draining) {
        if (t.pending.empty()) forget_this_thread();
        fn();
        return;
    }
    t.pending.push_back(std::move(fn));
}

bool registry_locked_by_this_thread() {
    std::lock_guard<std::mutex> lock(g_threads_mutex);
    auto it = g_threads.find(std::this_thread::get_id());
    return it != g_threads.end() && it->second.depth > 0;
}

// ---- sections -------------------------------------------------------------------

bool sections_equal(const Section &a, const Section &b) {
    if (!a && !b) return true;
    return equal_folded(a ? *a : std::string_view("root"), b ? *b : std::string_view("root"));
}

// ---- contacts ----------------------------------------------------------------------

ContactEntry::ContactEntry(std::string name, std::string display_name, Section group,
                           std::string identity, Section section)
    : name(std::move(name)), section(std::move(section)), group(std::move(group)),
      identity(std::move(identity)), display_name_(std::move(display_name)) {}

ContactEntry::~ContactEntry() { free_menu_tree(menu); }

void ContactEntry::set_display_name(std::string display_name) {
    RegistryLock lock;
    if (owner_) ContactList::index_remove(owner_->by_display_, owner_->key(display_name_, section), this);
    display_name_ = std::move(display_name);
    if (owner_) ContactList::index_add(owner_->by_display_, owner_->key(display_name_, section), this);
}

void ContactEntry::set_dn(std::optional<std::string> dn) {
    RegistryLock lock;
    if (owner_ && dn_) ContactList::index_remove(owner_->by_dn_, owner_->key(*dn_, section), this);
    dn_ = std::move(dn);
    if (owner_ && dn_) ContactList::index_add(owner_->by_dn_, owner_->key(*dn_, section), this);
}

ContactList::ContactList(bool keyed_by_section) : keyed_by_section_(keyed_by_section) {}

ContactList::~ContactList() = default;

std::string ContactList::key(std::string_view text, const Section &section) const {
    std::string k = fold(text);
    if (keyed_by_section_) {
        // An absent section is the section "root" (sections_equal).
        k += '\x1f';
        k += fold(section ? std::string_view(*section) : std::string_view("root"));
    }
    return k;
}

void ContactList::index_add(Index &index, const std::string &key, ContactEntry *entry) {
    index[key].push_back(entry);
}

void ContactList::index_remove(Index &index, const std::string &key, ContactEntry *entry) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto &bucket = it->second;
    bucket.erase(std::remove(bucket.begin(), bucket.end(), entry), bucket.end());
    if (bucket.empty()) index.erase(it);
}

ContactEntry *ContactList::push_front(std::unique_ptr<ContactEntry> entry) {
    RegistryLock lock;
    ContactEntry *e = entry.get();
    e->serial_ = g_next_serial++;
    e->owner_ = this;
    index_add(by_name_, key(e->name, e->section), e);
    index_add(by_display_, key(e->display_name_, e->section), e);
    if (e->dn_) index_add(by_dn_, key(*e->dn_, e->section), e);
    by_serial_.emplace(e->serial_, std::move(entry));
    members_.insert(e);
    return e;
}

std::unique_ptr<ContactEntry> ContactList::unlink(ContactEntry *entry) {
    RegistryLock lock;
    // Checked before the entry is touched: a stale pointer is refused.
    if (!members_.count(entry)) return nullptr;
    auto it = by_serial_.find(entry->serial_);
    if (it == by_serial_.end()) return nullptr;
    index_remove(by_name_, key(entry->name, entry->section), entry);
    index_remove(by_display_, key(entry->display_name_, entry->section), entry);
    if (entry->dn_) index_remove(by_dn_, key(*entry->dn_, entry->section), entry);
    std::unique_ptr<ContactEntry> owned = std::move(it->second);
    by_serial_.erase(it);
    members_.erase(entry);
    owned->owner_ = nullptr;
    return owned;
}

std::vector<std::unique_ptr<ContactEntry>> ContactList::take_all() {
    RegistryLock lock;
    std::vector<std::unique_ptr<ContactEntry>> out;
    out.reserve(by_serial_.size());
    for (auto &[serial, entry] : by_serial_) {
        entry->owner_ = nullptr;
        out.push_back(std::move(entry));
    }
    by_serial_.clear();
    members_.clear();
    by_name_.clear();
    by_display_.clear();
    by_dn_.clear();
    return out;
}


ContactEntry *ContactList::find_name(std::string_view text, const Section &section) const {
    RegistryLock lock;
    return newest_in_list(by_name_, key(text, section));
}

ContactEntry *ContactList::find_display(std::string_view text, const Section &section) const {
    RegistryLock lock;
    return newest_in_list(by_display_, key(text, section));
}

ContactEntry *ContactList::find_dn(std::string_view text, const Section &section) const {
    RegistryLock lock;
    return newest_in_list(by_dn_, key(text, section));
}

ContactEntry *ContactList::newest_in_list(const Index &index, const std::string &key) {
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    ContactEntry *best = nullptr;
    for (ContactEntry *e : it->second)
        if (!best || e->serial_ > best->serial_) best = e;
    return best;
}

std::vector<ContactEntry *> ContactList::entries() const {
    RegistryLock lock;
    std::vector<ContactEntry *> out;
    out.reserve(by_serial_.size());
    for (const auto &[serial, entry] : by_serial_) out.push_back(entry.get());
    return out;
}

ContactList &section_contact_list() { return g_section_contacts; }

bool ContactList::contains(const ContactEntry *entry) const {
    RegistryLock lock;
    return members_.count(entry) != 0;
}

} // namespace gw
