#include "engine/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// Calls out that wait for this thread's outermost RegistryLock to go.
thread_local int t_depth = 0;
thread_local bool t_draining = false;
thread_local std::vector<std::function<void()>> t_pending;

void drain_pending() {
    t_draining = true;
    // Calls queued while draining (the lock taken and released again by one
    // of them) join the end of the list, so the order stays the queued one.
    for (size_t i = 0; i < t_pending.size(); ++i) {
        std::function<void()> fn = std::move(t_pending[i]);
        fn();
    }
    t_pending.clear();
    t_draining = false;
}

} // namespace

RegistryLock::RegistryLock() {
    g_registry_mutex.lock();
    ++t_depth;
}

RegistryLock::~RegistryLock() {
    --t_depth;
    g_registry_mutex.unlock();
    if (t_depth == 0 && !t_draining && !t_pending.empty()) drain_pending();
}

void after_registry_unlock(std::function<void()> fn) {
    if (t_depth == 0 && !t_draining) {
        fn();
        return;
    }
    t_pending.push_back(std::move(fn));
}

bool registry_locked_by_this_thread() { return t_depth > 0; }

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
