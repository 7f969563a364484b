#include "engine/contact_index.h"

namespace gw {

namespace {
// Never dereferenced: only its address marks a removed slot.
char g_tombstone_mark;

// The table is kept at most 7/8 full, tombstones counted.
bool too_full(size_t used, size_t capacity) { return used * 8 > capacity * 7; }
} // namespace

ContactEntry *ContactIndex::tombstone() {
    return reinterpret_cast<ContactEntry *>(&g_tombstone_mark);
}

size_t ContactIndex::home(uint64_t key) const {
    // The keys are FNV hashes; a final mix spreads their low bits.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<size_t>(key) & mask();
}

void ContactIndex::place(uint64_t key, ContactEntry *entry) {
    size_t i = home(key);
    while (slots_[i].entry && slots_[i].entry != tombstone())
        i = (i + 1) & mask();
    if (!slots_[i].entry) ++used_;
    slots_[i] = Slot{key, entry};
    ++live_;
}

void ContactIndex::rebuild(size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    live_ = used_ = 0;
    for (const Slot &s : old)
        if (s.entry && s.entry != tombstone()) place(s.key, s.entry);
}

void ContactIndex::reserve(size_t count) {
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while (too_full(count, capacity))
        capacity *= 2;
    // Many tombstones (a list emptied and filled again, as at a new login)
    // lengthen every probe: a rebuild before the additions clears them.
    const size_t tombstones = used_ - live_;
    if (capacity > slots_.size() || (tombstones > 0 && tombstones >= count / 4)) rebuild(capacity);
}

void ContactIndex::add(uint64_t key, ContactEntry *entry) {
    if (slots_.empty() || too_full(used_ + 1, slots_.size())) {
        // Grow when the entries fill it; when tombstones do, the same size
        // rebuilt clears them.
        size_t capacity = slots_.empty() ? 16 : slots_.size();
        while (too_full(2 * (live_ + 1), capacity))
            capacity *= 2;
        rebuild(capacity);
    }
    place(key, entry);
}

void ContactIndex::remove(uint64_t key, ContactEntry *entry) {
    if (slots_.empty()) return;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
        Slot &s = slots_[i];
        if (!s.entry) return;
        if (s.entry == entry && s.key == key) {
            s.entry = tombstone();
            --live_;
            return;
        }
    }
}

void ContactIndex::clear() {
    slots_.clear();
    live_ = used_ = 0;
}

} // namespace gw
