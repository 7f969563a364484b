// Presence and privacy: what each logged-in user may see of the others, and
// the status-change events (103) that follow from changes of it.
#include <algorithm>

#include "simulator/server_ops.h"
#include "simulator/text_util.h"

namespace nmsim {

// Keys are lower-case ids, so the scan for capitals saves building a folded copy when `id` already
// is one; "Ann" is folded to "ann" first. The map keeps ownership of the User, and an unknown id
// gives nullptr.
User *Server::find(const std::string &id) const {
    // Most callers pass a directory key, lower-case already.
    bool is_key = std::none_of(id.begin(), id.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    auto it = is_key ? users.find(id) : users.find(lower(id));
    return it == users.end() ? nullptr : it->second.get();
}

std::string Server::dn_of(const User &u) const {
    const std::string &unit = u.unit.empty() ? config.unit : u.unit;
    std::string dn;
    // 3, 4 and 3 are the lengths of "cn=", ",ou=" and ",o=", so the appends below need no further
    // allocation.
    dn.reserve(3 + u.id.size() + 4 + unit.size() + 3 + config.organisation.size());
    dn.append("cn=").append(u.id).append(",ou=").append(unit).append(",o=").append(
        config.organisation);
    return dn;
}

// Denied entries are checked before allowed ones, so a viewer on both lists is kept out; one on
// neither list gets default_deny.
bool blocks(const Server &sv, const User &owner, const User &viewer) {
    if (&owner == &viewer) return false;
    // With both lists empty the answer does not depend on the viewer's name, so none is built.
    if (owner.privacy.denied.empty() && owner.privacy.allowed.empty())
        return owner.privacy.default_deny;
    std::string dn = sv.dn_of(viewer);
    for (const PrivacyEntry &e : owner.privacy.denied)
        if (iequals(e.dn, dn)) return true;
    for (const PrivacyEntry &e : owner.privacy.allowed)
        if (iequals(e.dn, dn)) return false;
    return owner.privacy.default_deny;
}

// Only status and text are copied. A change of the auto reply alone therefore compares equal in
// presence_changed and raises no event.
Presence seen_by(const Server &sv, const User &x, const User &viewer) {
    if (x.presence.status == 0 || x.presence.status == 1 || blocks(sv, x, viewer)) return {};
    return Presence{x.presence.status, x.presence.text, {}};
}

ContactRef contact_view(State &st, const User &owner, const User &x, bool snapshot) {
    ContactRef c;
    c.owner = owner.key;
    c.user = x.key;
    c.id = x.id;
    c.dn = st.server.dn_of(x);
    c.display_id = x.display_id;
    c.full_name = x.full_name;
    c.display_name = x.full_name;
    // `watching` counts x's entries across the owner's folders, so without one the search can be
    // skipped.
    if (owner.watching.count(x.key)) {
        // A non-zero folder_contact ends the outer loop, which makes the first folder holding x
        // win.
        for (size_t f = 0; f < owner.folders.size() && !c.folder_contact; ++f)
            for (size_t i = 0; i < owner.folders[f].contacts.size(); ++i)
                if (owner.folders[f].contacts[i].user == x.key) {
                    set_folder_contact(c, owner, f, i);
                    break;
                }
    }
    if (snapshot) c.snapshot = seen_by(st.server, x, owner);
    return c;
}

// The caller must pass indexes in range. They are kept only as hints, since later changes to the
// folders can shift the contact.
void set_folder_contact(ContactRef &c, const User &owner, size_t folder, size_t index) {
    const FolderContact &fc = owner.folders[folder].contacts[index];
    c.folder_contact = fc.id;
    c.display_name = fc.display_name;
    c.folder_hint = folder;
    c.index_hint = index;
}

// `in` may be null and is written only when the contact is found.
FolderContact *find_folder_contact(User &owner, const ContactRef &ref, Folder **in) {
    if (!ref.folder_contact) return nullptr;
    if (ref.folder_hint < owner.folders.size()) {
        Folder &f = owner.folders[ref.folder_hint];
        // The hint counts only if the id at that place still matches; otherwise the full search
        // below takes over.
        if (ref.index_hint < f.contacts.size() &&
            f.contacts[ref.index_hint].id == ref.folder_contact) {
            if (in) *in = &f;
            return &f.contacts[ref.index_hint];
        }
    }
    for (Folder &f : owner.folders)
        for (FolderContact &fc : f.contacts)
            if (fc.id == ref.folder_contact) {
                if (in) *in = &f;
                return &fc;
            }
    return nullptr;
}

ContactRef unknown_contact(State &st, const std::string &owner, const std::string &id) {
    ContactRef c;
    c.owner = owner;
    c.id = id;
    c.dn = "cn=" + id + ",ou=" + st.server.config.unit + ",o=" + st.server.config.organisation;
    c.display_id = id;
    c.full_name = id;
    c.display_name = id;
    c.snapshot = Presence{};
    return c;
}

bool deliver(State &st, const User &to, unsigned type, EventObj ev) {
    // Without an active session the event is dropped, not kept for a later login.
    Session *s = active_session(st, to);
    if (!s) return false;
    push_event(st, s->id, type, std::move(ev));
    return true;
}

EventObj about_event(State &st, const User &to, const User &about, int conference) {
    EventObj ev;
    ev.source = st.server.dn_of(about);
    ev.contact = contact_view(st, to, about, false);
    ev.conference = conference;
    return ev;
}

// Call this after x.presence was set. Each active watcher's view is worked out anew and compared
// with what his session last learned, so a blocked viewer, who sees offline before and after, gets
// nothing.
void presence_changed(State &st, const User &x) {
    for (auto &[id, s] : st.sessions) {
        if (s.phase != Session::Phase::Active || s.user == x.key) continue;
        const User *owner = st.server.find(s.user);
        if (!owner) continue;
        auto w = owner->watching.find(x.key);
        if (w == owner->watching.end() || w->second <= 0) continue;
        Presence now = seen_by(st.server, x, *owner);
        // A contact not yet recorded counts as offline.
        Presence &known = s.seen[x.key];
        if (known == now) continue;
        known = now;
        EventObj ev;
        ev.contact = contact_view(st, *owner, x, true);
        push_event(st, s.id, NMEVT_STATUS_CHANGE, std::move(ev));
    }
}

void set_presence(State &st, User &x, Presence p) {
    // Stored first, because presence_changed reads x.presence.
    x.presence = std::move(p);
    presence_changed(st, x);
}

// Sets the baseline that presence_changed compares with; contacts already online cause no event
// here.
void init_seen(State &st, Session &s, const User &owner) {
    s.seen.clear();
    for (const auto &[key, count] : owner.watching) {
        if (count <= 0) continue;
        if (const User *x = st.server.find(key)) s.seen[key] = seen_by(st.server, *x, owner);
    }
}

void watch_added(State &st, User &owner, const std::string &target) {
    // Only the first entry matters: 0 to 1 records the target, 1 to 2 (the same user in a second
    // folder) leaves the record alone.
    if (owner.watching[target]++ > 0) return;
    if (Session *s = active_session(st, owner))
        if (const User *x = st.server.find(target)) s->seen[target] = seen_by(st.server, *x, owner);
}

void watch_removed(State &st, User &owner, const std::string &target) {
    auto it = owner.watching.find(target);
    if (it == owner.watching.end()) return;
    // Going from 2 to 1, another folder still holds the target, so the session keeps its record.
    if (--it->second > 0) return;
    owner.watching.erase(it);
    if (Session *s = active_session(st, owner)) s->seen.erase(target);
}

} // namespace nmsim
