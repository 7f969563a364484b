// Privacy lists: who may see the user. Entries are kept by distinguished
// name; an entry given as a plain user id is stored under that user's name.
// The two lists never hold the same person: adding to one takes him off the
// other.
#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

using List = std::vector<PrivacyEntry> Privacy::*;

// An id containing '=' is taken as a distinguished name and returned unchanged. Any other id is
// looked up in the directory, and one that is not found still gets a name built from the
// configured unit and organisation, so a list can hold persons the directory does not know. With
// unit "dev" and organisation "acme", an unknown "ann" becomes "cn=ann,ou=dev,o=acme".
std::string as_dn(State &st, const std::string &id) {
    if (id.find('=') != std::string::npos) return id;
    if (User *x = st.server.find(id)) return st.server.dn_of(*x);
    return "cn=" + id + ",ou=" + st.server.config.unit + ",o=" + st.server.config.organisation;
}

// Compares without regard to case and returns straight after the erase, because the erase
// invalidates the iterator. One match is enough for entries made by create_entry, which refuses a
// name its list already holds.
int take_out(std::vector<PrivacyEntry> &list, const std::string &dn) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (iequals(it->dn, dn)) {
            list.erase(it);
            return 0;
        }
    return NMSIM_ERR_NOT_FOUND;
}

// Runs body through guarded with the library required to be initialised, so body executes under
// the state lock and with a resolved User. When session_user fails, its code is the result and
// body is not run. The args serve only the call log, after the user handle.
template <class Body, class... A>
int with_user(const char *name, NMUSER user, Body body, const A &...args) {
    return guarded(
        name, true,
        [&](Ctx &c) -> int {
            User *u;
            if (int e = session_user(c, user, u)) return e;
            return body(c, *u);
        },
        user, args...);
}

int count(const char *name, NMUSER user, int *out, List list) {
    // Cleared before the guard, so the caller reads 0 even when an injected fault or a bad handle
    // keeps the body from running.
    if (out) *out = 0;
    return with_user(
        name, user,
        [&](Ctx &, User &u) -> int {
            // Tested inside the body, so the failed call still reaches the call log and a bad user
            // handle is reported first.
            if (!out) return NMSIM_ERR_BAD_PARM;
            *out = static_cast<int>((u.privacy.*list).size());
            return 0;
        },
        out);
}

// Either buffer may be null to skip that part. The id is written first; if text_out fails on it,
// the name is left untouched. The extra value is set to 0 and receives nothing else.
int entry(const char *name, NMUSER user, int index, char *id, int id_size, char *text,
          int text_size, int *extra, List list) {
    if (extra) *extra = 0;
    return with_user(
        name, user,
        [&](Ctx &, User &u) -> int {
            const std::vector<PrivacyEntry> &l = u.privacy.*list;
            // Indexes start at 0: with three entries 0 to 2 pass, while 3 and -1 give
            // NMSIM_ERR_NOT_FOUND.
            if (index < 0 || static_cast<size_t>(index) >= l.size()) return NMSIM_ERR_NOT_FOUND;
            const PrivacyEntry &e = l[static_cast<size_t>(index)];
            if (id)
                if (int r = text_out(e.dn, id, id_size)) return r;
            if (text)
                if (int r = text_out(e.name, text, text_size)) return r;
            return 0;
        },
        index, id, id_size, text, text_size, extra);
}

int create_entry(const char *name, NMUSER user, const char *id, const char *display, List list,
                 List other) {
    return with_user(
        name, user,
        [&](Ctx &c, User &u) -> int {
            if (!id || !*id) return NMSIM_ERR_BAD_PARM;
            if (!u.privacy.may_modify) return NMSIM_ERR_NOT_ALLOWED;
            // Normalised before any comparison, so a plain id and the full name of the same user
            // count as one entry.
            std::string dn = as_dn(c.st, id);
            // The duplicate test precedes the removal from the other list, so a refused call
            // changes neither list.
            for (const PrivacyEntry &e : u.privacy.*list)
                if (iequals(e.dn, dn)) return NMSIM_ERR_DUPLICATE;
            // The result is ignored because not being on the other list is the ordinary case.
            take_out(u.privacy.*other, dn);
            std::string shown = display ? display : "";
            if (shown.empty()) {
                // Without a display name the entry shows the user's full name, or the id exactly
                // as passed when the directory has no such user.
                User *x = c.st.server.find(id_from_dn(dn));
                shown = x ? x->full_name : std::string(id);
            }
            (u.privacy.*list).push_back(PrivacyEntry{dn, shown});
            // Comes after both lists are final, so whatever it works out for the user's watchers
            // rests on the new state.
            presence_changed(c.st, u);
            return 0;
        },
        id, display);
}

int remove_entry(const char *name, NMUSER user, const char *id, List list) {
    return with_user(
        name, user,
        [&](Ctx &c, User &u) -> int {
            if (!id || !*id) return NMSIM_ERR_BAD_PARM;
            if (!u.privacy.may_modify) return NMSIM_ERR_NOT_ALLOWED;
            // A person not on the list ends the call here, before any presence update.
            if (int e = take_out(u.privacy.*list, as_dn(c.st, id))) return e;
            presence_changed(c.st, u);
            return 0;
        },
        id);
}

} // namespace

extern "C" {

NM_EXPORT NMERR NM_CALL NMCanModifyPrivacy(NMUSER user, int *may_modify) {
    if (may_modify) *may_modify = 0;
    return with_user(
        "NMCanModifyPrivacy", user,
        [&](Ctx &, User &u) -> int {
            if (!may_modify) return NMSIM_ERR_BAD_PARM;
            *may_modify = u.privacy.may_modify ? 1 : 0;
            return 0;
        },
        may_modify);
}

NM_EXPORT NMERR NM_CALL NMGetPrivacyDefaultDeny(NMUSER user, int *default_deny) {
    if (default_deny) *default_deny = 0;
    return with_user(
        "NMGetPrivacyDefaultDeny", user,
        [&](Ctx &, User &u) -> int {
            if (!default_deny) return NMSIM_ERR_BAD_PARM;
            *default_deny = u.privacy.default_deny ? 1 : 0;
            return 0;
        },
        default_deny);
}

NM_EXPORT NMERR NM_CALL NMSetPrivacyDefaultDeny(NMUSER user, int default_deny) {
    return with_user(
        "NMSetPrivacyDefaultDeny", user,
        [&](Ctx &c, User &u) -> int {
            if (!u.privacy.may_modify) return NMSIM_ERR_NOT_ALLOWED;
            u.privacy.default_deny = default_deny != 0;
            presence_changed(c.st, u);
            return 0;
        },
        default_deny);
}

NM_EXPORT NMERR NM_CALL NMGetPrivacyAllowedCount(NMUSER user, int *n) {
    return count("NMGetPrivacyAllowedCount", user, n, &Privacy::allowed);
}

NM_EXPORT NMERR NM_CALL NMGetPrivacyAllowedEntry(NMUSER user, int index, char *id, int id_size,
                                                 char *name, int name_size, int *extra) {
    return entry("NMGetPrivacyAllowedEntry", user, index, id, id_size, name, name_size, extra,
                 &Privacy::allowed);
}

NM_EXPORT NMERR NM_CALL NMGetPrivacyDeniedCount(NMUSER user, int *n) {
    return count("NMGetPrivacyDeniedCount", user, n, &Privacy::denied);
}

NM_EXPORT NMERR NM_CALL NMGetPrivacyDeniedEntry(NMUSER user, int index, char *id, int id_size,
                                                char *name, int name_size, int *extra) {
    return entry("NMGetPrivacyDeniedEntry", user, index, id, id_size, name, name_size, extra,
                 &Privacy::denied);
}

NM_EXPORT NMERR NM_CALL NMCreatePrivacyAllowedEntry(NMUSER user, const char *id, const char *name) {
    // The first list gains the entry and the second loses it; swapping the two would turn an allow
    // into a deny.
    return create_entry("NMCreatePrivacyAllowedEntry", user, id, name, &Privacy::allowed,
                        &Privacy::denied);
}

NM_EXPORT NMERR NM_CALL NMCreatePrivacyDeniedEntry(NMUSER user, const char *id, const char *name) {
    return create_entry("NMCreatePrivacyDeniedEntry", user, id, name, &Privacy::denied,
                        &Privacy::allowed);
}

NM_EXPORT NMERR NM_CALL NMRemovePrivacyAllowedEntry(NMUSER user, const char *id) {
    return remove_entry("NMRemovePrivacyAllowedEntry", user, id, &Privacy::allowed);
}

NM_EXPORT NMERR NM_CALL NMRemovePrivacyDeniedEntry(NMUSER user, const char *id) {
    return remove_entry("NMRemovePrivacyDeniedEntry", user, id, &Privacy::denied);
}

} // extern "C"
