/*
 * Turns objects into plain numbers for callers and back again. An entry is stored under a fresh
 * number, and lookup or removal succeeds only when number and kind both match. Counters per kind
 * change together with the entries, so live totals need no scan. Nothing here takes a lock.
 */
#include "simulator/handles.h"

#include <cstdio>
#include <map>

namespace nmsim {

const char *kind_name(Kind k) {
    switch (k) {
    case Kind::User:
        return "user";
    case Kind::Folder:
        return "folder";
    case Kind::Contact:
        return "contact";
    case Kind::ContactArray:
        return "contact array";
    case Kind::Conference:
        return "conference";
    case Kind::Message:
        return "message";
    case Kind::Event:
        return "event";
    }
    return "?";
}

// The low three bits carry the kind, so that handles of different kinds
// never share a value.
uintptr_t HandleTable::add(Kind kind, const char *made_by, HandleObj &&obj) {
    // The first handle of a fresh table, if a user, is 0x1000 << 3 | 1 = 0x8001. Kinds must stay
    // within 1 to 7 to fit the three bits and the counter array.
    uintptr_t value = static_cast<uintptr_t>((next_++ << 3) | static_cast<uint64_t>(kind));
    // Built in its node: the object is moved once.
    entries_.try_emplace(value, kind, made_by, std::move(obj));
    ++live_counts_[static_cast<int>(kind)];
    return value;
}

// The pointer stays good while other handles are added, until this entry is removed or the table
// cleared.
HandleEntry *HandleTable::find(uintptr_t value, Kind kind) {
    auto it = entries_.find(value);
    if (it == entries_.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

bool HandleTable::remove(uintptr_t value, Kind kind) {
    auto it = entries_.find(value);
    if (it == entries_.end() || it->second.kind != kind) return false;
    entries_.erase(it);
    --live_counts_[static_cast<int>(kind)];
    return true;
}

int HandleTable::live() const {
    int n = 0;
    // Stops before 7, Kind::Event.
    for (int k = 1; k < 7; ++k)
        n += live_counts_[k];
    return n;
}

int HandleTable::live_of(Kind kind) const { return live_counts_[static_cast<int>(kind)]; }

std::string HandleTable::report() const {
    // The counter fills the high bits, so order by value is order of creation.
    std::map<uintptr_t, const HandleEntry *> sorted;
    for (const auto &[value, e] : entries_)
        if (e.kind != Kind::Event) sorted.emplace(value, &e);
    std::string out;
    for (const auto &[value, e] : sorted) {
        char line[160];
        std::snprintf(line, sizeof line, "%s 0x%lx from %s\n", kind_name(e->kind),
                      static_cast<unsigned long>(value), e->made_by);
        out += line;
    }
    return out;
}

// next_ runs on, since restarting it would issue old values again.
void HandleTable::clear() {
    entries_.clear();
    for (int &c : live_counts_)
        c = 0;
}

} // namespace nmsim
