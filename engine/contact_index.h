// A flat hash index from a 64-bit key to contact entries: open addressing
// with linear probing in one array, so adding an entry allocates nothing
// (the array doubles now and then) and a look-up touches one run of slots.
// Several entries may share a key. Guarded by the registry lock, as the list
// that owns it (contact_list.h).
#ifndef GW_ENGINE_CONTACT_INDEX_H
#define GW_ENGINE_CONTACT_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw {

struct ContactEntry;

class ContactIndex {
  public:
    void add(uint64_t key, ContactEntry *entry);
    // Removes that entry under that key; nothing when it is not there.
    void remove(uint64_t key, ContactEntry *entry);
    // Room for `count` entries in all without growing the array.
    void reserve(size_t count);
    void clear();
    size_t size() const { return live_; }
    // Asks the processor to fetch the first slot a look-up or addition of
    // `key` reads, so that several of those on a large index wait for memory
    // at the same time rather than one after another. Changes nothing.
    void prefetch(uint64_t key) const {
#if defined(__GNUC__)
        if (!slots_.empty()) __builtin_prefetch(&slots_[home(key)]);
#else
        (void)key;
#endif
    }

    // Calls fn(entry) for every entry under `key` (in no particular order).
    template <class F> void for_each(uint64_t key, F &&fn) const {
        if (slots_.empty()) return;
        for (size_t i = home(key);; i = (i + 1) & mask()) {
            const Slot &s = slots_[i];
            if (!s.entry) return;
            if (s.entry != tombstone() && s.key == key) fn(s.entry);
        }
    }

  private:
    struct Slot {
        uint64_t key = 0;
        ContactEntry *entry = nullptr; // null: empty; tombstone(): removed
    };
    static ContactEntry *tombstone();
    size_t mask() const { return slots_.size() - 1; }
    size_t home(uint64_t key) const;
    void rebuild(size_t capacity);
    void place(uint64_t key, ContactEntry *entry);

    std::vector<Slot> slots_; // a power of two in size, or empty
    size_t live_ = 0;         // entries
    size_t used_ = 0;         // entries and tombstones
};

} // namespace gw

#endif
