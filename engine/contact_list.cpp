#include "engine/contact_list.h"

#include <cassert>
#include <cstring>

#include "engine/menu_tree.h"
#include "engine/registry.h"
#include "text/ascii_case.h"

namespace gw {

namespace {
// Creation order of contact entries (under the registry lock).
uint64_t g_next_serial = 1;
} // namespace

ContactEntry::ContactEntry(std::string name, std::string display_name, Section group,
                           std::string identity, Section section)
    : name(std::move(name)), section(std::move(section)), group(std::move(group)),
      identity(std::move(identity)), display_name_(std::move(display_name)) {}

ContactEntry::~ContactEntry() { free_menu_tree(menu); }

void ContactEntry::set_display_name(std::string display_name) {
    RegistryLock lock;
    const bool indexed = owner_ && owner_->display_indexed();
    if (indexed)
        ContactList::index_remove(owner_->by_display_, owner_->key(display_name_, section), this);
    display_name_ = std::move(display_name);
    if (indexed)
        ContactList::index_add(owner_->by_display_, owner_->key(display_name_, section), this);
}

void ContactEntry::set_dn(std::optional<std::string> dn) {
    RegistryLock lock;
    if (owner_ && dn_) ContactList::index_remove(owner_->by_dn_, owner_->key(*dn_, section), this);
    dn_ = std::move(dn);
    if (owner_ && dn_) ContactList::index_add(owner_->by_dn_, owner_->key(*dn_, section), this);
}

ContactList::ContactList(bool keyed_by_section, bool index_display)
    : keyed_by_section_(keyed_by_section), index_display_(index_display) {}

ContactList::~ContactList() {
    while (head_) {
        ContactEntry *next = head_->next_;
        delete head_;
        head_ = next;
    }
}

namespace {
// Eight bytes with A-Z folded to a-z at once; bytes of 0x80 and up (UTF-8)
// stay as they are, as in ascii_lower.
uint64_t fold_word(uint64_t x) {
    constexpr uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    const uint64_t low7 = x & ~high;
    const uint64_t from_a = low7 + ones * (0x80 - 'A');     // high bit: byte >= 'A'
    const uint64_t past_z = low7 + ones * (0x80 - 'Z' - 1); // high bit: byte > 'Z'
    const uint64_t upper = from_a & ~past_z & ~x & high;
    return x | (upper >> 2);
}

// A hash of the case-folded bytes, eight at a time (the tail zero-padded,
// the length mixed in). Only the index uses it, and every entry it finds is
// compared in full, so a collision costs time, never a wrong match.
uint64_t fold_hash(uint64_t h, std::string_view text) {
    constexpr uint64_t mul = 0x9e3779b97f4a7c15ull;
    const char *p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ fold_word(w)) * mul;
        h ^= h >> 29;
    }
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ fold_word(w) ^ (static_cast<uint64_t>(text.size()) << 56)) * mul;
    return h ^ (h >> 29);
}
} // namespace

uint64_t ContactList::text_hash(std::string_view text) {
    return fold_hash(14695981039346656037ull, text);
}

uint64_t ContactList::key(std::string_view text, const Section &section) const {
    return key_of_hash(text_hash(text), section);
}

// On a list keyed by section the section is hashed on after the text, so the
// text's own hash serves lists of either kind.
uint64_t ContactList::key_of_hash(uint64_t h, const Section &section) const {
    if (keyed_by_section_) {
        // An absent section is the section "root" (sections_equal).
        h = fold_hash(h, "\x1f");
        h = fold_hash(h, section ? std::string_view(*section) : std::string_view("root"));
    }
    return h;
}

void ContactList::index_add(Index &index, uint64_t key, ContactEntry *entry) {
    index.add(key, entry);
}

void ContactList::index_remove(Index &index, uint64_t key, ContactEntry *entry) {
    index.remove(key, entry);
}

ContactList::EntryKeys ContactList::keys_of(const EntryHashes &hashes,
                                            const Section &section) const {
    EntryKeys keys{key_of_hash(hashes.name, section), std::nullopt};
    if (hashes.dn) keys.dn = key_of_hash(*hashes.dn, section);
    return keys;
}

void ContactList::prefetch(const EntryKeys &keys) const {
    RegistryLock lock;
    by_name_.prefetch(keys.name);
    if (keys.dn) by_dn_.prefetch(*keys.dn);
}

ContactEntry *ContactList::push_front(std::unique_ptr<ContactEntry> entry) {
    EntryHashes hashes{text_hash(entry->name), std::nullopt};
    if (entry->dn_) hashes.dn = text_hash(*entry->dn_);
    const EntryKeys keys = keys_of(hashes, entry->section);
    return push_front(std::move(entry), keys);
}

ContactEntry *ContactList::push_front(std::unique_ptr<ContactEntry> entry, const EntryKeys &keys) {
    assert(keys.name == key(entry->name, entry->section));
    assert(entry->dn_.has_value() == keys.dn.has_value());
    assert(!entry->dn_ || *keys.dn == key(*entry->dn_, entry->section));
    RegistryLock lock;
    ContactEntry *e = entry.release();
    e->serial_ = g_next_serial++;
    e->owner_ = this;
    e->prev_ = nullptr;
    e->next_ = head_;
    if (head_) head_->prev_ = e;
    head_ = e;
    ++size_;
    index_add(by_name_, keys.name, e);
    if (display_indexed()) index_add(by_display_, key(e->display_name_, e->section), e);
    if (e->dn_) index_add(by_dn_, *keys.dn, e);
    return e;
}

void ContactList::unlink_node(ContactEntry *e) {
    if (e->prev_)
        e->prev_->next_ = e->next_;
    else
        head_ = e->next_;
    if (e->next_) e->next_->prev_ = e->prev_;
    e->prev_ = e->next_ = nullptr;
    e->owner_ = nullptr;
    --size_;
}

std::unique_ptr<ContactEntry> ContactList::unlink(ContactEntry *entry) {
    RegistryLock lock;
    if (!entry || entry->owner_ != this) return nullptr;
    index_remove(by_name_, key(entry->name, entry->section), entry);
    if (display_indexed())
        index_remove(by_display_, key(entry->display_name_, entry->section), entry);
    if (entry->dn_) index_remove(by_dn_, key(*entry->dn_, entry->section), entry);
    unlink_node(entry);
    return std::unique_ptr<ContactEntry>(entry);
}

std::vector<std::unique_ptr<ContactEntry>> ContactList::take_all() {
    RegistryLock lock;
    std::vector<std::unique_ptr<ContactEntry>> out;
    out.reserve(size_);
    for (ContactEntry *e = head_; e;) {
        ContactEntry *next = e->next_;
        e->owner_ = nullptr;
        e->prev_ = e->next_ = nullptr;
        out.emplace_back(e);
        e = next;
    }
    head_ = nullptr;
    size_ = 0;
    by_name_.clear();
    by_display_.clear();
    by_dn_.clear();
    return out;
}

ContactEntry *ContactList::find_name(std::string_view text, const Section &section) const {
    return find_name_keyed(text, key(text, section), section);
}

ContactEntry *ContactList::find_name_keyed(std::string_view text, uint64_t key,
                                           const Section &section) const {
    assert(key == this->key(text, section));
    RegistryLock lock;
    return newest_in_list(by_name_, Field::Name, text, key, section);
}

ContactEntry *ContactList::find_display(std::string_view text, const Section &section) const {
    RegistryLock lock;
    if (index_display_) {
        if (!display_built_) {
            for (ContactEntry *e = head_; e; e = e->next_)
                index_add(by_display_, key(e->display_name_, e->section), e);
            display_built_ = true;
        }
        return newest_in_list(by_display_, Field::Display, text, key(text, section), section);
    }
    for (ContactEntry *e = head_; e; e = e->next_)
        if (equal_ignoring_case(e->display_name_, text) &&
            (!keyed_by_section_ || sections_equal(e->section, section)))
            return e;
    return nullptr;
}

ContactEntry *ContactList::find_dn(std::string_view text, const Section &section) const {
    RegistryLock lock;
    return newest_in_list(by_dn_, Field::Dn, text, key(text, section), section);
}

// The newest entry whose field equals `text` (and, keyed by section, whose
// section equals `section`): several entries may share a key (the same text
// twice, or a hash collision), and the older may come first once a display
// name or dn changed.
ContactEntry *ContactList::newest_in_list(const Index &index, Field field, std::string_view text,
                                          uint64_t key, const Section &section) const {
    ContactEntry *best = nullptr;
    index.for_each(key, [&](ContactEntry *e) {
        const std::string *value = field == Field::Name      ? &e->name
                                   : field == Field::Display ? &e->display_name_
                                   : e->dn_                  ? &*e->dn_
                                                             : nullptr;
        if (!value || !equal_ignoring_case(*value, text)) return;
        if (keyed_by_section_ && !sections_equal(e->section, section)) return;
        if (!best || e->serial_ > best->serial_) best = e;
    });
    return best;
}

void ContactList::reserve(size_t count) {
    RegistryLock lock;
    by_name_.reserve(count);
    by_dn_.reserve(count);
}

std::vector<ContactEntry *> ContactList::entries() const {
    RegistryLock lock;
    std::vector<ContactEntry *> out;
    out.reserve(size_);
    for (ContactEntry *e = head_; e; e = e->next_)
        out.push_back(e);
    return out;
}

bool ContactList::contains(const ContactEntry *entry) const {
    RegistryLock lock;
    for (const ContactEntry *e = head_; e; e = e->next_)
        if (e == entry) return true;
    return false;
}

} // namespace gw
