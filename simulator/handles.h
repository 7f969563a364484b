// Handles the library hands out: every one is an entry of one table, found by
// its value, so that a released, made-up or wrong-kind handle is recognised
// and reported instead of being dereferenced. Values are never reused and
// fit in 31 bits (some callers carry them through decimal text).
#ifndef GW_SIMULATOR_HANDLES_H
#define GW_SIMULATOR_HANDLES_H

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "simulator/model.h"

namespace nmsim {

enum class Kind : int { User = 1, Folder, Contact, ContactArray, Conference, Message, Event };
const char *kind_name(Kind k);

struct UserObj {
    std::string agent;
    uint64_t session = 0; // session of this handle (may have ended)
    std::string user;     // directory key once logged in
};

struct FolderRef {
    std::string owner;
    int folder = 0;
};

// A contact as `owner` sees it. The texts are copied when the handle is made;
// the display name follows the folder contact while that exists.
struct ContactRef {
    std::string owner;
    std::string user; // directory key; may name nobody for made-up contacts
    uint64_t folder_contact = 0;
    // Where that folder contact was when the handle was made: found at once
    // while it is still there.
    size_t folder_hint = 0, index_hint = 0;
    std::string id, dn, display_id, full_name, display_name;
    std::optional<Presence> snapshot; // presence at the event that made it
    // The directory entry of `user` while the world it came from stands
    // (State::world_serial), so that reading his presence looks nobody up.
    const User *who = nullptr;
    uint64_t who_world = 0;
};

struct ContactArrayObj {
    std::vector<ContactRef> items;
};

struct ConferenceRef {
    int conference = 0;
    std::string owner;
};

struct MessageObj {
    int conference = 0;
    std::string owner;
    std::string text;
};

struct EventObj {
    std::string owner; // the receiving session's user
    unsigned type = 0;
    std::string source;
    std::optional<ContactRef> contact;
    int conference = 0;
    std::optional<MessageObj> message;
};

using HandleObj = std::variant<UserObj, FolderRef, ContactRef, ContactArrayObj, ConferenceRef,
                               MessageObj, EventObj>;

struct HandleEntry {
    HandleEntry(Kind k, const char *by, HandleObj &&o) : kind(k), made_by(by), obj(std::move(o)) {}
    Kind kind;
    const char *made_by;
    HandleObj obj;
};

class HandleTable {
  public:
    uintptr_t add(Kind kind, const char *made_by, HandleObj &&obj);
    // The entry of a live handle of that kind, else nullptr.
    HandleEntry *find(uintptr_t value, Kind kind);
    // True when a live handle of that kind was removed.
    bool remove(uintptr_t value, Kind kind);
    int live() const; // events excluded
    int live_of(Kind kind) const;
    std::string report() const;
    void clear();

  private:
    std::unordered_map<uintptr_t, HandleEntry> entries_;
    uint64_t next_ = 0x1000;
    int live_counts_[8] = {};
};

template <class T> T *get_obj(HandleTable &t, uintptr_t v, Kind k) {
    HandleEntry *e = t.find(v, k);
    return e ? std::get_if<T>(&e->obj) : nullptr;
}

} // namespace nmsim

#endif
