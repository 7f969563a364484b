// A contact record and the indexed list that owns such records. Guarded by
// the registry lock (registry.h).
#ifndef GW_ENGINE_CONTACT_LIST_H
#define GW_ENGINE_CONTACT_LIST_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contact_index.h"
#include "engine/section.h"
#include "hostapi/host_records.h"

namespace gw {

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

    // The case-folded hash of a name or dn, worked out once where one text
    // is looked up and added on several lists (an import does both on the
    // connection's list and the section-wide one).
    static uint64_t text_hash(std::string_view text);
    struct EntryHashes {
        uint64_t name = 0;          // text_hash(entry's name)
        std::optional<uint64_t> dn; // text_hash(entry's dn) when it has one
    };

    // The index keys on this list of an entry with those hashes in
    // `section`: worked out once where one contact is looked up and added.
    struct EntryKeys {
        uint64_t name = 0;
        std::optional<uint64_t> dn;
    };
    EntryKeys keys_of(const EntryHashes &hashes, const Section &section = std::nullopt) const;
    // Starts fetching the index slots that a look-up and an addition with
    // those keys read, so that on a large list their waits for memory
    // overlap instead of coming one after another. Changes nothing.
    void prefetch(const EntryKeys &keys) const;

    // Puts the entry at the head of the list and returns it.
    ContactEntry *push_front(std::unique_ptr<ContactEntry> entry);
    // The same with the entry's keys (keys_of its hashes and section) worked
    // out already.
    ContactEntry *push_front(std::unique_ptr<ContactEntry> entry, const EntryKeys &keys);
    // Unlinks the entry (a live one: pointers are valid only under the lock);
    // null when it is on another list or none.
    std::unique_ptr<ContactEntry> unlink(ContactEntry *entry);
    // Makes room in the indexes for `count` entries in all, so that adding
    // that many rehashes none of them.
    void reserve(size_t count);
    // Unlinks every entry; returned in list order.
    std::vector<std::unique_ptr<ContactEntry>> take_all();

    // The newest entry whose field equals `text` (case ignored) and, on a
    // list keyed by section, whose section equals `section`.
    ContactEntry *find_name(std::string_view text, const Section &section = std::nullopt) const;
    // find_name with the key (keys_of(...).name for text and section)
    // worked out already.
    ContactEntry *find_name_keyed(std::string_view text, uint64_t key,
                                  const Section &section = std::nullopt) const;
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
    // Hash of the case-folded key -> entries, in one flat array and with no
    // key strings; look-ups confirm the text itself, so collisions only cost
    // a comparison.
    using Index = ContactIndex;
    enum class Field { Name, Display, Dn };
    uint64_t key(std::string_view text, const Section &section) const;
    // The index key of a text whose text_hash is `hash`.
    uint64_t key_of_hash(uint64_t hash, const Section &section) const;
    static void index_add(Index &index, uint64_t key, ContactEntry *entry);
    static void index_remove(Index &index, uint64_t key, ContactEntry *entry);
    ContactEntry *newest_in_list(const Index &index, Field field, std::string_view text,
                                 uint64_t key, const Section &section) const;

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

} // namespace gw

#endif
