#include "fake_service.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "engine/service_library.h"

namespace fake {

namespace {

// Everything below is guarded by g_mutex.
std::mutex g_mutex;
std::condition_variable g_changed;
// The two handle maps point into this object's vectors, so it may only be replaced together with
// clearing them, as install() does.
World g_world;
size_t g_next_login = 0;
std::vector<std::string> g_calls;
// Handles are addresses of bytes in this arena, identified by offset.
char g_arena[100000];
// Not reset by install(), so a handle kept from an earlier world does not match a new one until
// the arena offset wraps around.
size_t g_next_handle = 1;
std::set<void *> g_live;
std::map<void *, const Folder *> g_folders; // sub-folders
std::map<void *, const Contact *> g_contacts;
// The root folder has no entry in g_folders; contacts_of() recognises it by comparing with the
// root handle handed out last.
void *g_root_marker = nullptr;

// Null is logged as "-", which keeps it apart from an empty string.
std::string text(const char *s) { return s ? s : "-"; }

// The caller must already hold g_mutex. The notification lets wait_for_call() look at the log
// again.
void log(std::string line) {
    g_calls.push_back(std::move(line));
    g_changed.notify_all();
}

bool failing(const char *name) {
    for (const std::string &f : g_world.failing)
        if (f == name) return true;
    return false;
}

// Needs g_mutex held. The address only serves as an identity; nothing is stored in the arena byte
// behind it.
void *new_handle() {
    void *h = &g_arena[g_next_handle++ % sizeof g_arena];
    g_live.insert(h);
    return h;
}

void release(void *h) { g_live.erase(h); }

int copy(char *buffer, int size, const std::string &s) {
    if (!buffer || size <= 0) return 1;
    std::strncpy(buffer, s.c_str(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = '\0';
    return 0;
}

#define FAKE_GUARD(name)                                                                           \
    std::lock_guard<std::mutex> lock(g_mutex);                                                     \
    if (failing(#name)) {                                                                          \
        log(std::string(#name) + " failed");                                                       \
        return 53249;                                                                              \
    }

NMERR NM_CALL CreateUser(NMUSER *user) {
    FAKE_GUARD(NMCreateUser)
    *user = static_cast<NMUSER>(new_handle());
    log("NMCreateUser()");
    return 0;
}
NMERR NM_CALL SetUserAgent(NMUSER, const char *agent) {
    FAKE_GUARD(NMSetUserAgent)
    log("NMSetUserAgent(" + text(agent) + ")");
    return 0;
}
NMERR NM_CALL Login(const char *name, const char *password, int flags, const char *server, int port,
                    NMEventCallback, int user_data, NMUSER *) {
    FAKE_GUARD(NMLogin)
    int result =
        g_next_login < g_world.login_results.size() ? g_world.login_results[g_next_login] : 0;
    ++g_next_login;
    log("NMLogin(" + text(name) + "," + text(password) + "," + std::to_string(flags) + "," +
        text(server) + "," + std::to_string(port) + ",id=" + std::to_string(user_data) +
        ") = " + std::to_string(result));
    return result;
}
NMERR NM_CALL Logout(NMUSER) {
    FAKE_GUARD(NMLogout)
    log("NMLogout()");
    return 0;
}
NMERR NM_CALL ReleaseUser(NMUSER *user) {
    FAKE_GUARD(NMReleaseUser)
    release(*user);
    *user = nullptr;
    log("NMReleaseUser()");
    return 0;
}
NMERR NM_CALL SetUserStatus(NMUSER, int status, const char *t, const char *reply) {
    FAKE_GUARD(NMSetUserStatus)
    log("NMSetUserStatus(" + std::to_string(status) + "," + text(t) + "," + text(reply) + ")");
    return 0;
}
NMERR NM_CALL GetUserID(NMUSER, char *buffer, int size) {
    FAKE_GUARD(NMGetUserID)
    return copy(buffer, size, g_world.own_id);
}
NMERR NM_CALL GetUserFullName(NMUSER, char *buffer, int size) {
    FAKE_GUARD(NMGetUserFullName)
    return copy(buffer, size, g_world.own_full_name);
}
NMERR NM_CALL GetRootFolder(NMUSER, NMFOLDER *folder) {
    FAKE_GUARD(NMGetRootFolder)
    *folder = static_cast<NMFOLDER>(new_handle());
    g_root_marker = *folder;
    return 0;
}
NMERR NM_CALL GetSubFolderCount(NMFOLDER, int *count) {
    FAKE_GUARD(NMGetSubFolderCount)
    *count = static_cast<int>(g_world.folders.size());
    return 0;
}
NMERR NM_CALL GetSubFolder(NMFOLDER, int index, NMFOLDER *sub) {
    FAKE_GUARD(NMGetSubFolder)
    if (index < 0 || index >= static_cast<int>(g_world.folders.size())) return 53251;
    *sub = static_cast<NMFOLDER>(new_handle());
    g_folders[*sub] = &g_world.folders[static_cast<size_t>(index)];
    return 0;
}
NMERR NM_CALL GetFolderName(NMFOLDER folder, char *buffer, int size) {
    FAKE_GUARD(NMGetFolderName)
    auto it = g_folders.find(folder);
    if (it == g_folders.end()) return 53250;
    return copy(buffer, size, it->second->name);
}
const std::vector<Contact> *contacts_of(NMFOLDER folder) {
    if (folder == g_root_marker) return &g_world.root;
    auto it = g_folders.find(folder);
    return it == g_folders.end() ? nullptr : &it->second->contacts;
}
NMERR NM_CALL GetFolderContactsCount(NMFOLDER folder, int, int *count) {
    FAKE_GUARD(NMGetFolderContactsCount)
    const auto *list = contacts_of(folder);
    if (!list) return 53250;
    *count = static_cast<int>(list->size());
    return 0;
}
NMERR NM_CALL GetFolderContact(NMFOLDER folder, int index, NMCONTACT *contact) {
    FAKE_GUARD(NMGetFolderContact)
    const auto *list = contacts_of(folder);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return 53251;
    *contact = static_cast<NMCONTACT>(new_handle());
    g_contacts[*contact] = &(*list)[static_cast<size_t>(index)];
    return 0;
}
NMERR NM_CALL ReleaseFolder(NMFOLDER *folder) {
    FAKE_GUARD(NMReleaseFolder)
    release(*folder);
    g_folders.erase(*folder);
    *folder = nullptr;
    return 0;
}
#define CONTACT_GETTER(fn, field)                                                                  \
    NMERR NM_CALL fn(NMCONTACT contact, char *buffer, int size) {                                  \
        FAKE_GUARD(NM##fn)                                                                         \
        auto it = g_contacts.find(contact);                                                        \
        if (it == g_contacts.end()) return 53250;                                                  \
        return copy(buffer, size, it->second->field);                                              \
    }
CONTACT_GETTER(GetContactDN, dn)
CONTACT_GETTER(GetDisplayContactID, id)
CONTACT_GETTER(GetContactDisplayName, display)
CONTACT_GETTER(GetContactFullName, full_name)
NMERR NM_CALL GetContactStatus(NMCONTACT contact, unsigned short *status, char *buffer, int size) {
    FAKE_GUARD(NMGetContactStatus)
    auto it = g_contacts.find(contact);
    if (it == g_contacts.end()) return 53250;
    *status = it->second->status;
    return copy(buffer, size, it->second->status_text);
}
NMERR NM_CALL ReleaseContact(NMCONTACT *contact) {
    FAKE_GUARD(NMReleaseContact)
    release(*contact);
    g_contacts.erase(*contact);
    *contact = nullptr;
    return 0;
}

// Leaves the caller's handle as it is; only ReleaseConference() sets it to null. Conference
// handles do not come from new_handle() and so do not affect live_handles().
NMERR NM_CALL LeaveConference(NMCONFERENCE *, const char *farewell) {
    FAKE_GUARD(NMLeaveConference)
    log("NMLeaveConference(" + text(farewell) + ")");
    return 0;
}
NMERR NM_CALL ReleaseConference(NMCONFERENCE *conference) {
    FAKE_GUARD(NMReleaseConference)
    *conference = nullptr;
    log("NMReleaseConference()");
    return 0;
}

// Stands behind every contact made by CreateFolderContact(): empty texts and the default status 2.
// The map keeps its address, so it has to outlive the call.
const Contact g_created{};
// Folder names are compared exactly, including case, and a match yields a new handle that the
// caller must release.
NMERR NM_CALL FindFolder(NMUSER, const char *name, NMFOLDER *folder) {
    FAKE_GUARD(NMFindFolder)
    for (const Folder &f : g_world.folders)
        if (f.name == text(name)) {
            *folder = static_cast<NMFOLDER>(new_handle());
            g_folders[*folder] = &f;
            return 0;
        }
    return 53251;
}
NMERR NM_CALL CreateFolderContact(NMFOLDER, const char *name, NMCONTACT *contact) {
    FAKE_GUARD(NMCreateFolderContact)
    log("NMCreateFolderContact(" + text(name) + ")");
    *contact = static_cast<NMCONTACT>(new_handle());
    g_contacts[*contact] = &g_created;
    return 0;
}

// The engine is given the address of this table, so it has static storage and stays valid after
// install() returns.
gw::ServiceApi g_table;

} // namespace

void install(World world) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_world = std::move(world);
        g_next_login = 0;
        g_calls.clear();
        // Handles from the previous world are forgotten here, because the maps would otherwise
        // keep pointers into vectors that were just replaced.
        g_live.clear();
        g_folders.clear();
        g_contacts.clear();
    }
    // Functions not replaced below keep the entries of this base table.
    g_table = gw::failing_service_api();
    g_table.NMCreateUser = &CreateUser;
    g_table.NMSetUserAgent = &SetUserAgent;
    g_table.NMLogin = &Login;
    g_table.NMLogout = &Logout;
    g_table.NMReleaseUser = &ReleaseUser;
    g_table.NMSetUserStatus = &SetUserStatus;
    g_table.NMGetUserID = &GetUserID;
    g_table.NMGetUserFullName = &GetUserFullName;
    g_table.NMGetRootFolder = &GetRootFolder;
    g_table.NMGetSubFolderCount = &GetSubFolderCount;
    g_table.NMGetSubFolder = &GetSubFolder;
    g_table.NMGetFolderName = &GetFolderName;
    g_table.NMGetFolderContactsCount = &GetFolderContactsCount;
    g_table.NMGetFolderContact = &GetFolderContact;
    g_table.NMReleaseFolder = &ReleaseFolder;
    g_table.NMGetContactDN = &GetContactDN;
    g_table.NMGetDisplayContactID = &GetDisplayContactID;
    g_table.NMGetContactDisplayName = &GetContactDisplayName;
    g_table.NMGetContactFullName = &GetContactFullName;
    g_table.NMGetContactStatus = &GetContactStatus;
    g_table.NMReleaseContact = &ReleaseContact;
    g_table.NMLeaveConference = &LeaveConference;
    g_table.NMFindFolder = &FindFolder;
    g_table.NMCreateFolderContact = &CreateFolderContact;
    g_table.NMReleaseConference = &ReleaseConference;
    gw::set_service_api(&g_table);
}

void uninstall() { gw::set_service_api(nullptr); }

std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

std::vector<std::string> calls_of(const std::string &function) {
    std::vector<std::string> out;
    // calls() returns a copy made under the lock, so the loop runs without holding it. Including
    // the parenthesis in the comparison keeps "NMGetContact" from matching a longer name.
    for (const std::string &c : calls())
        if (c.compare(0, function.size() + 1, function + "(") == 0) out.push_back(c);
    return out;
}

// The log is searched before the first wait, so a line that is already there returns true at once.
// The mutex is released while waiting, which lets the faked functions go on logging.
bool wait_for_call(const std::string &line, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_changed.wait_for(lock, timeout, [&] {
        for (const std::string &c : g_calls)
            if (c == line) return true;
        return false;
    });
}

int live_handles() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_live.size());
}

} // namespace fake
