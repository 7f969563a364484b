// The contact list on the server: the root folder, its sub-folders and the
// folder contacts in them.
#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"

using namespace nmsim;

namespace {

// Serves a user's contact list: finding and creating folders, walking them by index, and adding,
// moving, renaming and removing the contacts in them. A folder handle holds the owner's key and a
// folder id, not a pointer, so it stays usable when the folder list grows; resolve turns it back
// into pointers for the length of one call and insists that the owner has an active session. Id 0
// is the root, which must also stay first in the list because sub-folder indexes are counted from
// it. Calls that add or drop an entry keep the watch bookkeeping in step through watch_added and
// watch_removed.
Folder *folder_of(User &u, int id) {
    for (Folder &f : u.folders)
        if (f.id == id) return &f;
    return nullptr;
}

// The folder of a handle, its owner logged in.
int resolve(Ctx &c, NMFOLDER handle, User *&owner, Folder *&folder) {
    folder = nullptr;
    FolderRef *ref;
    if (int e = c.get(handle, Kind::Folder, ref)) return e;
    // Must succeed before the folder search, which dereferences owner. A handle kept after its
    // owner's session has ended fails here.
    if (int e = online_owner(c, ref->owner, owner)) return e;
    folder = folder_of(*owner, ref->folder);
    return folder ? 0 : NMSIM_ERR_NOT_FOUND;
}

// Builds the contact handle's content for one entry. f must be the element inside owner.folders,
// not a copy, since its position is worked out from its address.
ContactRef folder_contact_ref(State &st, const User &owner, const Folder &f, size_t index) {
    const FolderContact &fc = f.contacts[index];
    // The pointer stored in the entry saves a search; without one the user is looked up by key,
    // and a user the server doesn't know gets a placeholder from unknown_contact.
    const User *x = fc.who ? fc.who : st.server.find(fc.user);
    ContactRef c;
    if (x) {
        c.owner = owner.key;
        c.user = x->key;
        c.id = x->id;
        c.dn = st.server.dn_of(*x);
        c.display_id = x->display_id;
        c.full_name = x->full_name;
        c.who = x;
        // Stored together with who: NMGetContactStatus compares it with the current serial before
        // using the pointer.
        c.who_world = st.world_serial;
    } else {
        c = unknown_contact(st, owner.key, fc.user);
    }
    // Comes last because the unknown_contact branch replaces the whole of c. The pointer
    // difference is the folder's index: the third folder gives 2.
    set_folder_contact(c, owner, static_cast<size_t>(&f - owner.folders.data()), index);
    return c;
}

void remove_at(State &st, User &owner, Folder &f, size_t index) {
    // Copied first, as erase destroys or overwrites the entry that holds the key. watch_removed
    // then runs with the entry already gone from the folder.
    std::string user = f.contacts[index].user;
    f.contacts.erase(f.contacts.begin() + static_cast<std::ptrdiff_t>(index));
    watch_removed(st, owner, user);
}

} // namespace

extern "C" {

NM_EXPORT NMERR NM_CALL NMGetRootFolder(NMUSER user, NMFOLDER *folder) {
    return guarded(
        "NMGetRootFolder", true,
        [&](Ctx &c) -> int {
            if (!folder) return NMSIM_ERR_BAD_PARM;
            *folder = nullptr;
            User *u;
            if (int e = session_user(c, user, u)) return e;
            // The root's id is fixed, so no search is needed.
            c.put(folder, Kind::Folder, "NMGetRootFolder", FolderRef{u->key, 0});
            return 0;
        },
        user, folder);
}

NM_EXPORT NMERR NM_CALL NMFindFolder(NMUSER user, const char *name, NMFOLDER *folder) {
    return guarded(
        "NMFindFolder", true,
        [&](Ctx &c) -> int {
            if (!folder || !name) return NMSIM_ERR_BAD_PARM;
            *folder = nullptr;
            User *u;
            if (int e = session_user(c, user, u)) return e;
            // The root is skipped by its id, so its own name can't be found here.
            for (const Folder &f : u->folders)
                if (f.id != 0 && iequals(f.name, name)) {
                    c.put(folder, Kind::Folder, "NMFindFolder", FolderRef{u->key, f.id});
                    return 0;
                }
            return NMSIM_ERR_NOT_FOUND;
        },
        user, name, folder);
}

NM_EXPORT NMERR NM_CALL NMCreateFolder(NMFOLDER parent, const char *name, int sequence,
                                       NMFOLDER *folder) {
    return guarded(
        "NMCreateFolder", true,
        [&](Ctx &c) -> int {
            if (!folder || !name || !*name) return NMSIM_ERR_BAD_PARM;
            *folder = nullptr;
            User *u;
            Folder *p;
            if (int e = resolve(c, parent, u, p)) return e;
            // The server keeps one level of folders below the root.
            if (p->id != 0) return NMSIM_ERR_BAD_PARM;
            // Uses the same comparison as NMFindFolder, across the user's whole list, so that a
            // name leads to one folder.
            for (const Folder &f : u->folders)
                if (f.id != 0 && iequals(f.name, name)) return NMSIM_ERR_DUPLICATE;
            // The id comes from a counter rather than from the position in the list, so it doesn't
            // depend on where the folder stands.
            int id = u->next_folder_id++;
            // push_back may move the whole list, after which p is no longer valid; the handle is
            // built from the id instead. The sequence is stored but doesn't choose the place: the
            // new folder goes to the end.
            u->folders.push_back(Folder{id, name, sequence, {}});
            c.put(folder, Kind::Folder, "NMCreateFolder", FolderRef{u->key, id});
            return 0;
        },
        parent, name, sequence, folder);
}

NM_EXPORT NMERR NM_CALL NMGetSubFolderCount(NMFOLDER folder, int *count) {
    return guarded(
        "NMGetSubFolderCount", true,
        [&](Ctx &c) -> int {
            if (!count) return NMSIM_ERR_BAD_PARM;
            User *u;
            Folder *f;
            // The root is itself an element of the list and is taken off the count: the root and
            // three sub-folders make four elements and give 3. A sub-folder has none of its own.
            if (int e = resolve(c, folder, u, f)) return e;
            *count = f->id == 0 ? static_cast<int>(u->folders.size()) - 1 : 0;
            return 0;
        },
        folder, count);
}

NM_EXPORT NMERR NM_CALL NMGetSubFolder(NMFOLDER folder, int index, NMFOLDER *sub_folder) {
    return guarded(
        "NMGetSubFolder", true,
        [&](Ctx &c) -> int {
            if (!sub_folder) return NMSIM_ERR_BAD_PARM;
            *sub_folder = nullptr;
            User *u;
            Folder *f;
            if (int e = resolve(c, folder, u, f)) return e;
            int subs = f->id == 0 ? static_cast<int>(u->folders.size()) - 1 : 0;
            if (index < 0 || index >= subs) return NMSIM_ERR_NOT_FOUND;
            // The added 1 steps over the root at position 0. With four elements, subs is 3 and the
            // indexes 0 to 2 reach positions 1 to 3.
            c.put(sub_folder, Kind::Folder, "NMGetSubFolder",
                  FolderRef{u->key, u->folders[static_cast<size_t>(index) + 1].id});
            return 0;
        },
        folder, index, sub_folder);
}

NM_EXPORT NMERR NM_CALL NMGetFolderName(NMFOLDER folder, char *buffer, int size) {
    return guarded(
        "NMGetFolderName", true,
        [&](Ctx &c) -> int {
            User *u;
            Folder *f;
            if (int e = resolve(c, folder, u, f)) return e;
            return text_out(f->name, buffer, size);
        },
        folder, buffer, size);
}

// The flags have no influence on the count; they are merely handed to guarded with the other
// arguments.
NM_EXPORT NMERR NM_CALL NMGetFolderContactsCount(NMFOLDER folder, int flags, int *count) {
    return guarded(
        "NMGetFolderContactsCount", true,
        [&](Ctx &c) -> int {
            if (!count) return NMSIM_ERR_BAD_PARM;
            User *u;
            Folder *f;
            if (int e = resolve(c, folder, u, f)) return e;
            *count = static_cast<int>(f->contacts.size());
            return 0;
        },
        folder, flags, count);
}

NM_EXPORT NMERR NM_CALL NMGetFolderContact(NMFOLDER folder, int index, NMCONTACT *contact) {
    return guarded(
        "NMGetFolderContact", true,
        [&](Ctx &c) -> int {
            if (!contact) return NMSIM_ERR_BAD_PARM;
            *contact = nullptr;
            User *u;
            Folder *f;
            if (int e = resolve(c, folder, u, f)) return e;
            // Indexes are positions at the time of the call: when entry 1 of three is removed, the
            // former entry 2 answers to 1. A caller that removes while walking must allow for
            // that.
            if (index < 0 || static_cast<size_t>(index) >= f->contacts.size())
                return NMSIM_ERR_NOT_FOUND;
            c.put(contact, Kind::Contact, "NMGetFolderContact",
                  folder_contact_ref(c.st, *u, *f, static_cast<size_t>(index)));
            return 0;
        },
        folder, index, contact);
}

NM_EXPORT NMERR NM_CALL NMCreateFolderContact(NMFOLDER folder, const char *name,
                                              NMCONTACT *contact) {
    return guarded(
        "NMCreateFolderContact", true,
        [&](Ctx &c) -> int {
            if (!name || !contact) return NMSIM_ERR_BAD_PARM;
            *contact = nullptr;
            User *u;
            Folder *f;
            if (int e = resolve(c, folder, u, f)) return e;
            User *x = c.st.server.find(name);
            if (!x) return NMSIM_ERR_NOT_FOUND;
            // Compared by the key of the user found, not by the name passed in. Only this folder
            // is checked, so the same user may also stand in another one.
            for (const FolderContact &fc : f->contacts)
                if (fc.user == x->key) return NMSIM_ERR_DUPLICATE;
            // The display name starts as the user's full name until NMSetContactDisplayName
            // changes it.
            f->contacts.push_back(
                FolderContact{c.st.server.next_folder_contact++, x->key, x->full_name, x});
            watch_added(c.st, *u, x->key);
            // The entry was just appended, so its index is the size less one.
            c.put(contact, Kind::Contact, "NMCreateFolderContact",
                  folder_contact_ref(c.st, *u, *f, f->contacts.size() - 1));
            return 0;
        },
        folder, name, contact);
}

NM_EXPORT NMERR NM_CALL NMRemoveFolderContact(NMFOLDER folder, NMCONTACT contact) {
    return guarded(
        "NMRemoveFolderContact", true,
        [&](Ctx &c) -> int {
            User *u;
            Folder *f;
            if (int e = resolve(c, folder, u, f)) return e;
            ContactRef *ref;
            if (int e = c.get(contact, Kind::Contact, ref)) return e;
            // The contact goes from this folder, whichever of his folder
            // contacts the handle came from.
            for (size_t i = 0; i < f->contacts.size(); ++i)
                if (f->contacts[i].user == ref->user) {
                    // Returning at once matters, because the erase has shifted the entries the
                    // loop was walking over.
                    remove_at(c.st, *u, *f, i);
                    return 0;
                }
            return NMSIM_ERR_NOT_FOUND;
        },
        folder, contact);
}

NM_EXPORT NMERR NM_CALL NMMoveFolderContact(NMFOLDER folder, NMCONTACT contact) {
    return guarded(
        "NMMoveFolderContact", true,
        [&](Ctx &c) -> int {
            User *u;
            Folder *target;
            if (int e = resolve(c, folder, u, target)) return e;
            ContactRef *ref;
            if (int e = c.get(contact, Kind::Contact, ref)) return e;
            // The handle must belong to the same user as the target folder; a contact from another
            // user's list counts as not found.
            if (ref->owner != u->key) return NMSIM_ERR_NOT_FOUND;
            Folder *from = nullptr;
            FolderContact *fc = find_folder_contact(*u, *ref, &from);
            if (!fc) return NMSIM_ERR_NOT_FOUND;
            // Without this the contact would be taken out and appended again, ending up last in
            // its own folder.
            if (from == target) return 0;
            // fc points into the list that is about to shrink, so both the copy and the index are
            // taken before the erase.
            FolderContact moved = *fc;
            size_t index = static_cast<size_t>(fc - from->contacts.data());
            from->contacts.erase(from->contacts.begin() + static_cast<std::ptrdiff_t>(index));
            bool already = false;
            // When the user is already there, the target's entry stays with its own display name
            // and the moved one is dropped, which is one entry fewer and so needs watch_removed. A
            // plain move leaves the number of entries unchanged and makes no watch call.
            for (const FolderContact &other : target->contacts)
                already = already || other.user == moved.user;
            // Moving into a folder that holds him already merges the two.
            if (already)
                watch_removed(c.st, *u, moved.user);
            else
                target->contacts.push_back(moved);
            return 0;
        },
        folder, contact);
}

NM_EXPORT NMERR NM_CALL NMFindContactByName(NMUSER user, const char *name, NMCONTACT *contact) {
    return guarded(
        "NMFindContactByName", true,
        [&](Ctx &c) -> int {
            if (!name || !contact) return NMSIM_ERR_BAD_PARM;
            *contact = nullptr;
            User *u;
            if (int e = session_user(c, user, u)) return e;
            // Goes through the folders in list order, root first, and stops at the first match, so
            // a contact held in two folders yields the entry in the earlier one.
            for (const Folder &f : u->folders)
                for (size_t i = 0; i < f.contacts.size(); ++i) {
                    const FolderContact &fc = f.contacts[i];
                    // May be null for a user the server doesn't know; such an entry can still be
                    // found by its display name.
                    const User *x = c.st.server.find(fc.user);
                    if (iequals(fc.display_name, name) || (x && iequals(x->id, name))) {
                        c.put(contact, Kind::Contact, "NMFindContactByName",
                              folder_contact_ref(c.st, *u, f, i));
                        return 0;
                    }
                }
            return NMSIM_ERR_NOT_FOUND;
        },
        user, name, contact);
}

NM_EXPORT NMERR NM_CALL NMSetContactDisplayName(NMCONTACT contact, const char *display_name) {
    return guarded(
        "NMSetContactDisplayName", true,
        [&](Ctx &c) -> int {
            if (!display_name || !*display_name) return NMSIM_ERR_BAD_PARM;
            ContactRef *ref;
            if (int e = c.get(contact, Kind::Contact, ref)) return e;
            User *u;
            if (int e = online_owner(c, ref->owner, u)) return e;
            FolderContact *fc = find_folder_contact(*u, *ref, nullptr);
            if (!fc) return NMSIM_ERR_NOT_FOUND;
            // Written in both places: the folder entry is what NMGetContactDisplayName reads while
            // it exists, and the handle's copy is its fallback afterwards. Entries for the same
            // user in other folders keep their names.
            fc->display_name = display_name;
            ref->display_name = display_name;
            return 0;
        },
        contact, display_name);
}

NM_EXPORT NMERR NM_CALL NMReleaseFolder(NMFOLDER *folder) {
    return guarded(
        "NMReleaseFolder", false,
        [&](Ctx &c) -> int { return c.release(folder, Kind::Folder, "NMReleaseFolder"); }, folder);
}

} // extern "C"
