// Contact handles: the names and presence of one contact as its owner sees
// him, and contact arrays. The field getters hand out references, so reading
// a name copies it only into the caller's buffer.
#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

template <class F>
int with_contact(const char *name, NMCONTACT contact, char *buffer, int size, F field) {
    return guarded(
        name, true,
        [&](Ctx &c) -> int {
            ContactRef *ref;
            if (int e = c.get(contact, Kind::Contact, ref)) return e;
            return text_out(field(c.st, *ref), buffer, size);
        },
        contact, buffer, size);
}

} // namespace

extern "C" {

NM_EXPORT NMERR NM_CALL NMGetContactDN(NMCONTACT contact, char *buffer, int size) {
    return with_contact("NMGetContactDN", contact, buffer, size,
                        [](State &, const ContactRef &r) -> const std::string & { return r.dn; });
}

NM_EXPORT NMERR NM_CALL NMGetContactID(NMCONTACT contact, char *buffer, int size) {
    return with_contact("NMGetContactID", contact, buffer, size,
                        [](State &, const ContactRef &r) -> const std::string & { return r.id; });
}

NM_EXPORT NMERR NM_CALL NMGetDisplayContactID(NMCONTACT contact, char *buffer, int size) {
    return with_contact(
        "NMGetDisplayContactID", contact, buffer, size,
        [](State &, const ContactRef &r) -> const std::string & { return r.display_id; });
}

NM_EXPORT NMERR NM_CALL NMGetContactDisplayName(NMCONTACT contact, char *buffer, int size) {
    return with_contact("NMGetContactDisplayName", contact, buffer, size,
                        [](State &st, const ContactRef &r) -> const std::string & {
                            // The folder contact's name as it is now, while it exists.
                            User *owner = find_owner(st, r.owner);
                            // A rename made through another handle to the same folder contact
                            // therefore shows here as well. The name stored in the handle serves
                            // once the owner or the folder contact can't be found.
                            FolderContact *fc =
                                owner ? find_folder_contact(*owner, r, nullptr) : nullptr;
                            return fc ? fc->display_name : r.display_name;
                        });
}

NM_EXPORT NMERR NM_CALL NMGetContactFullName(NMCONTACT contact, char *buffer, int size) {
    return with_contact(
        "NMGetContactFullName", contact, buffer, size,
        [](State &, const ContactRef &r) -> const std::string & { return r.full_name; });
}

NM_EXPORT NMERR NM_CALL NMGetContactStatus(NMCONTACT contact, unsigned short *status,
                                           char *status_text, int size) {
    return guarded(
        "NMGetContactStatus", true,
        [&](Ctx &c) -> int {
            // The text buffer is optional but the status pointer is not.
            if (!status) return NMSIM_ERR_BAD_PARM;
            ContactRef *ref;
            if (int e = c.get(contact, Kind::Contact, ref)) return e;
            Presence p;
            // A snapshot wins over the live state, so such a handle keeps reporting the presence
            // it was made with.
            if (ref->snapshot) {
                p = *ref->snapshot;
            } else {
                User *owner = find_owner(c.st, ref->owner);
                const User *x = nullptr;
                // The cached pointer is used only while the world serial is the one it was stored
                // under; after a change it may point to a user who no longer exists, so the key is
                // looked up instead.
                if (ref->who && ref->who_world == c.st.world_serial)
                    x = ref->who;
                else if (!ref->user.empty())
                    x = c.st.server.find(ref->user);
                // If either side is missing, p keeps its default value and the call still
                // succeeds.
                if (owner && x) p = seen_by(c.st.server, *x, *owner);
            }
            *status = static_cast<unsigned short>(p.status);
            // The status is already stored, so the caller has it even when text_out reports an
            // error.
            if (status_text && size > 0) return text_out(p.text, status_text, size);
            return 0;
        },
        contact, status, status_text, size);
}

NM_EXPORT NMERR NM_CALL NMGetContactFromContactArray(NMCONTACTARRAY array, int index,
                                                     NMCONTACT *contact) {
    return guarded(
        "NMGetContactFromContactArray", true,
        [&](Ctx &c) -> int {
            if (!contact) return NMSIM_ERR_BAD_PARM;
            *contact = nullptr;
            ContactArrayObj *arr;
            if (int e = c.get(array, Kind::ContactArray, arr)) return e;
            // An array of three items accepts 0 to 2; -1 and 3 both give NMSIM_ERR_NOT_FOUND and
            // leave the output null.
            if (index < 0 || static_cast<size_t>(index) >= arr->items.size())
                return NMSIM_ERR_NOT_FOUND;
            // Copied because the next line moves from it: the array keeps its item, and asking for
            // the same index again works.
            ContactRef copy = arr->items[static_cast<size_t>(index)];
            c.put(contact, Kind::Contact, "NMGetContactFromContactArray", std::move(copy));
            return 0;
        },
        array, index, contact);
}

NM_EXPORT NMERR NM_CALL NMReleaseContact(NMCONTACT *contact) {
    return guarded(
        "NMReleaseContact", false,
        [&](Ctx &c) -> int { return c.release(contact, Kind::Contact, "NMReleaseContact"); },
        contact);
}

NM_EXPORT NMERR NM_CALL NMReleaseContactArray(NMCONTACTARRAY *array) {
    return guarded(
        "NMReleaseContactArray", false,
        [&](Ctx &c) -> int {
            return c.release(array, Kind::ContactArray, "NMReleaseContactArray");
        },
        array);
}

} // extern "C"
