/*
 * Turns the simulator's callbacks into records that a test can read from its own thread, and gives
 * each test a fresh simulator. Client::login registers record_event with the client's slot number
 * as user data; the callback copies what the event offers into a Seen and adds it to the inbox of
 * that slot. Each inbox has a mutex that guards its events and its hook, and it owns the
 * conference handles in its records until they are taken out or cleared. SetUp must load the world
 * and initialise the library before a client logs in, and TearDown logs out before it empties the
 * inboxes.
 */
#include "sim_support.h"

#include <chrono>

namespace simtest {

namespace {

// Gives an empty text when the getter fails, so callers cannot tell a failure from an empty value.
// Texts are cut to 1023 bytes.
std::string read_text(NMERR (*getter)(NMCONTACT, char *, int), NMCONTACT c) {
    char buf[1024] = "";
    return getter(c, buf, sizeof buf) == 0 ? buf : "";
}

} // namespace

void Inbox::add(Seen s) {
    std::lock_guard<std::mutex> lk(mu);
    events_.push_back(std::move(s));
    cv_.notify_all();
}

// The copies share the conference handles with the inbox, so these stay usable only until clear()
// runs; a caller must not release them.
std::vector<Seen> Inbox::all() {
    std::lock_guard<std::mutex> lk(mu);
    return events_;
}

std::vector<Seen> Inbox::of_type(unsigned low_type) {
    std::lock_guard<std::mutex> lk(mu);
    std::vector<Seen> out;
    for (const Seen &s : events_)
        if (s.low() == low_type) out.push_back(s);
    return out;
}

// Also counts events that arrived before the call, so an event that came early is not missed.
// Returns false if fewer than count have arrived after 10 seconds.
bool Inbox::wait_type(unsigned low_type, size_t count) {
    std::unique_lock<std::mutex> lk(mu);
    return cv_.wait_for(lk, std::chrono::seconds(10), [&] {
        size_t n = 0;
        for (const Seen &s : events_)
            n += s.low() == low_type ? 1 : 0;
        return n >= count;
    });
}

// Passes the handle of the matching event number n, counted from 0, to the caller, who must
// release it. n goes down only on events of the right type: with n = 1 the first match is skipped
// and the second is taken. The entry itself stays in the inbox with a null conference.
NMCONFERENCE Inbox::take_conference(unsigned low_type, size_t n) {
    std::lock_guard<std::mutex> lk(mu);
    for (Seen &s : events_)
        if (s.low() == low_type && n-- == 0) {
            NMCONFERENCE c = s.conference;
            s.conference = nullptr;
            return c;
        }
    return nullptr;
}

// Removes the hook as well as the events. The entries are swapped out under the lock and released
// after it, so no simulator call is made while holding the mutex that record_event needs.
void Inbox::clear() {
    std::vector<Seen> old;
    {
        std::lock_guard<std::mutex> lk(mu);
        old.swap(events_);
        hook = nullptr;
    }
    for (Seen &s : old)
        if (s.conference) NMReleaseConference(&s.conference);
}

// The boxes are static, so they outlive the clients whose callbacks write to them. Valid slots are
// 0 to 7; SetUp and TearDown handle only the first four.
Inbox &inbox(int slot) {
    static Inbox boxes[8];
    return boxes[slot];
}

// Tries every getter on every event and keeps the return codes, so a test can also check which
// data an event does not offer. Contact and message are released here, while the conference handle
// goes into the record.
int NM_CALL record_event(NMEVENT event, unsigned int type, int user_data) {
    Seen s;
    s.type = type;
    NMCONTACT contact = nullptr;
    s.contact_rc = NMGetEventContact(event, &contact);
    if (s.contact_rc == 0) {
        s.contact_id = read_text(NMGetContactID, contact);
        s.contact_dn = read_text(NMGetContactDN, contact);
        s.contact_display_id = read_text(NMGetDisplayContactID, contact);
        s.contact_display_name = read_text(NMGetContactDisplayName, contact);
        unsigned short status = 0;
        char text[1024] = "";
        if (NMGetContactStatus(contact, &status, text, sizeof text) == 0) {
            s.status = status;
            s.status_text = text;
        }
        NMReleaseContact(&contact);
    }
    char source[1024] = "";
    s.source_rc = NMGetEventSource(event, source, sizeof source);
    s.source = source;
    s.conference_rc = NMGetEventConference(event, &s.conference);
    NMMESSAGE message = nullptr;
    s.message_rc = NMGetEventMessage(event, &message);
    if (s.message_rc == 0) {
        char text[1024] = "";
        NMGetMessageText(message, text, sizeof text);
        s.text = text;
        // When the event itself gives no conference, the one of its message is used.
        if (!s.conference) NMGetMessageConference(message, &s.conference);
        NMReleaseMessage(&message);
    }
    Inbox &box = inbox(user_data);
    // The hook is copied under the lock and called without it, so a hook that blocks does not stop
    // the test from reading the inbox. It runs before the event is added, so a waiting test sees
    // the event only after the hook has ended.
    std::function<void(NMEVENT, unsigned)> hook;
    {
        std::lock_guard<std::mutex> lk(box.mu);
        hook = box.hook;
    }
    if (hook) hook(event, type);
    box.add(std::move(s));
    return 0;
}

// Makes the user handle only if there is none, so a failed login can be tried again with the same
// one. Returns -1 if no handle could be made, otherwise the result of NMLogin.
int Client::login(const char *id, const char *password, const char *server, const char *agent) {
    if (!user && NMCreateUser(&user) != 0) return -1;
    if (agent) NMSetUserAgent(user, agent);
    return NMLogin(id, password, 0, server, 8300, record_event, slot, &user);
}

void Client::logout() {
    if (!user) return;
    // The result is ignored because the login may have failed or ended already; the handle must be
    // released either way.
    NMLogout(user);
    NMReleaseUser(&user);
}

std::string dn(const char *id) { return std::string("cn=") + id + ",ou=Users,o=Ostrevan"; }

void SimTest::SetUp() {
    ASSERT_EQ(NMSimReset(), 0);
    ASSERT_EQ(world() ? NMSimLoadWorld(world()) : NMSimLoadDefaultWorld(), 0);
    ASSERT_EQ(NMSimSetManualClock(1), 0);
    ASSERT_EQ(NMSimSetTypeBits(NMSIM_TYPE_BITS_ALL), 0);
    ASSERT_EQ(NMInitialize(), 0);
    for (int i = 0; i < 4; ++i) {
        clients_[i] = Client{};
        clients_[i].slot = i;
        inbox(i).clear();
    }
}

// The logouts come first, so that no callback adds to an inbox being emptied. The stored
// conferences are released while the library is still initialised.
void SimTest::TearDown() {
    for (Client &c : clients_)
        c.logout();
    for (int i = 0; i < 4; ++i)
        inbox(i).clear();
    NMDeInitialize();
}

Client &SimTest::logged_in(int slot, const char *id, const char *password) {
    Client &c = clients_[slot];
    // An EXPECT, since the method returns a reference: after a failed login the test is marked as
    // failed but goes on.
    EXPECT_EQ(c.login(id, password), 0) << id;
    return c;
}

// Writes the contact list as one line to compare, with id, display name and status for each
// contact and the status text in brackets if there is one, as in "root: demo/Demo User/0;". An
// empty root gives "root:;", while "no root" means it could not be read.
std::string contact_list(NMUSER user) {
    std::string out;
    auto folder_text = [&](NMFOLDER f, const std::string &name) {
        // Stays at -1 if the count fails, so the loop does not run and the folder looks empty.
        int n = -1;
        NMGetFolderContactsCount(f, 1, &n);
        out += name + ":";
        for (int i = 0; i < n; ++i) {
            NMCONTACT c = nullptr;
            if (NMGetFolderContact(f, i, &c) != 0) continue;
            unsigned short status = 0;
            char text[256] = "";
            NMGetContactStatus(c, &status, text, sizeof text);
            // Appended piece by piece: GCC 12 at -O3 misreads "x" + string as overlapping.
            out.append(" ").append(read_text(NMGetContactID, c)).append("/");
            out.append(read_text(NMGetContactDisplayName, c))
                .append("/")
                .append(std::to_string(status));
            if (*text) out.append("(").append(text).append(")");
            NMReleaseContact(&c);
        }
        out += ";";
    };
    NMFOLDER root = nullptr;
    if (NMGetRootFolder(user, &root) != 0) return "no root";
    folder_text(root, "root");
    int subs = 0;
    NMGetSubFolderCount(root, &subs);
    for (int i = 0; i < subs; ++i) {
        NMFOLDER sub = nullptr;
        if (NMGetSubFolder(root, i, &sub) != 0) continue;
        char name[256] = "";
        NMGetFolderName(sub, name, sizeof name);
        out += " ";
        folder_text(sub, name);
        NMReleaseFolder(&sub);
    }
    NMReleaseFolder(&root);
    return out;
}

} // namespace simtest
