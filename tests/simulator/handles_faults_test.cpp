// Handle accounting (live handles, releases of released handles, stale
// handles) and the fault controls: failing calls, dropped connections,
// latency and the call log.
#include <chrono>

#include "sim_support.h"

using namespace simtest;

namespace {

class Handles : public SimTest {};

// The counts are checked twice, with all seven handles alive and after six are released. The user
// handle stays alive on purpose, because Client::logout in TearDown still needs it.
TEST_F(Handles, EveryHandleCountsUntilReleased) {
    Client &demo = logged_in(0, "demo", "demo");
    // Login leaves one live handle, the user, so the later totals count up from 1 and must come
    // back to 1.
    ASSERT_EQ(NMSimLiveHandles(), 1);
    NMFOLDER root = nullptr, sub = nullptr;
    NMCONTACT c = nullptr;
    NMCONFERENCE conf = nullptr;
    NMMESSAGE m = nullptr;
    NMCONTACTARRAY parts = nullptr;
    ASSERT_EQ(NMGetRootFolder(demo.user, &root), 0);
    ASSERT_EQ(NMGetSubFolder(root, 0, &sub), 0);
    ASSERT_EQ(NMGetFolderContact(sub, 0, &c), 0);
    ASSERT_EQ(NMCreateConference(demo.user, &conf), 0);
    ASSERT_EQ(NMCreateMessage(conf, &m), 0);
    ASSERT_EQ(NMGetConferenceContacts(conf, &parts, nullptr, nullptr, nullptr), 0);
    // The expected counts add up to 1 + 2 + 1 + 1 + 1 + 1 = 7, the total checked below, so a live
    // handle of a kind missing from this table would show as a difference.
    struct Kind {
        int kind, live;
    } kinds[] = {{NMSIM_HANDLE_USER, 1},    {NMSIM_HANDLE_FOLDER, 2},
                 {NMSIM_HANDLE_CONTACT, 1}, {NMSIM_HANDLE_CONFERENCE, 1},
                 {NMSIM_HANDLE_MESSAGE, 1}, {NMSIM_HANDLE_CONTACT_ARRAY, 1}};
    for (const Kind &k : kinds)
        EXPECT_EQ(NMSimLiveHandlesOfKind(k.kind), k.live) << k.kind;
    EXPECT_EQ(NMSimLiveHandles(), 7);
    char report[2048];
    // The report is taken while the handles are alive. It names the kind of each handle and the
    // call that made it, which is how a leak is traced.
    ASSERT_GT(NMSimLiveHandleReport(report, sizeof report), 0);
    EXPECT_NE(std::string(report).find("folder 0x"), std::string::npos) << report;
    EXPECT_NE(std::string(report).find("from NMGetSubFolder"), std::string::npos) << report;
    EXPECT_EQ(NMReleaseContactArray(&parts), 0);
    EXPECT_EQ(NMReleaseMessage(&m), 0);
    EXPECT_EQ(NMReleaseConference(&conf), 0);
    EXPECT_EQ(NMReleaseContact(&c), 0);
    EXPECT_EQ(NMReleaseFolder(&sub), 0);
    EXPECT_EQ(NMReleaseFolder(&root), 0);
    // The handles have different pointer types, and the braced list needs a single one, hence the
    // casts to void *.
    for (void *v : {(void *)parts, (void *)m, (void *)conf, (void *)c, (void *)sub, (void *)root})
        EXPECT_EQ(v, nullptr) << "a release clears the variable";
    EXPECT_EQ(NMSimLiveHandles(), 1);
    EXPECT_EQ(NMSimDoubleReleases(), 0);
    EXPECT_EQ(NMSimInvalidHandleUses(), 0);
}

// Three releases here hit a handle that is not live or not of the right kind, and these are
// counted. The two NULL cases return another code and leave the counter alone.
TEST_F(Handles, BadReleasesAreReportedNotFatal) {
    Client &demo = logged_in(0, "demo", "demo");
    NMFOLDER root = nullptr;
    ASSERT_EQ(NMGetRootFolder(demo.user, &root), 0);
    // A release clears only the variable it is given, so this copy keeps the old value and can be
    // released a second time.
    NMFOLDER copy = root;
    ASSERT_EQ(NMReleaseFolder(&root), 0);
    EXPECT_EQ(NMReleaseFolder(&copy), NMSIM_ERR_INVALID_HANDLE) << "released twice";
    EXPECT_NE(copy, nullptr) << "a refused release leaves the variable";
    // No call returned this value. It stands for a variable that holds garbage.
    NMFOLDER made_up = reinterpret_cast<NMFOLDER>(static_cast<uintptr_t>(0x7777770));
    EXPECT_EQ(NMReleaseFolder(&made_up), NMSIM_ERR_INVALID_HANDLE);
    // A handle of another kind is refused and stays live.
    NMCONTACT as_contact = reinterpret_cast<NMCONTACT>(demo.user);
    EXPECT_EQ(NMReleaseContact(&as_contact), NMSIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(NMSimLiveHandlesOfKind(NMSIM_HANDLE_USER), 1);
    EXPECT_EQ(NMReleaseFolder(&root), NMSIM_ERR_BAD_PARM) << "NULL is refused, not counted";
    // Above, root is a variable already cleared by its release; here there is no variable at all.
    // Both give the same code.
    EXPECT_EQ(NMReleaseFolder(nullptr), NMSIM_ERR_BAD_PARM);
    // The three are copy, made_up and as_contact.
    EXPECT_EQ(NMSimDoubleReleases(), 3);
    char log[1024];
    NMSimLog(log, sizeof log);
    EXPECT_NE(std::string(log).find("NMReleaseFolder: handle"), std::string::npos) << log;
    // Using a released handle is counted apart.
    int n = 0;
    // copy still holds the stale value because its refused release did not clear it; root would be
    // NULL by now and would not test this case.
    EXPECT_EQ(NMGetFolderContactsCount(copy, 1, &n), NMSIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(NMSimInvalidHandleUses(), 1);
    // The result is an answer and not an error code: 0 means not equal, even for two NULLs.
    EXPECT_EQ(NMAreConferencesEqual(nullptr, nullptr), 0);
}

TEST_F(Handles, ReleasingALoggedInUserLogsHimOut) {
    Client &demo = logged_in(0, "demo", "demo");
    // Releasing without NMLogout must end the session too. The variable is cleared, so
    // Client::logout in TearDown returns at once for this client.
    ASSERT_EQ(NMReleaseUser(&demo.user), 0);
    EXPECT_EQ(demo.user, nullptr);
    EXPECT_EQ(NMSimIsLoggedIn("demo"), 0);
    EXPECT_EQ(NMSimLiveHandles(), 0);
}

class Faults : public SimTest {};

TEST_F(Faults, FailNextCallsWithACode) {
    ASSERT_EQ(NMSimFailNext("NMLogin", NMERR_SERVER_UNREACHABLE, 2), 0);
    Client &c = client(0);
    // Client::login makes the user handle on the first try and keeps it after a failure, so all
    // three tries use the same handle. The count of 2 is used up by the first two, and the third
    // really logs in.
    EXPECT_EQ(c.login("demo", "demo"), NMERR_SERVER_UNREACHABLE);
    EXPECT_EQ(c.login("demo", "demo"), NMERR_SERVER_UNREACHABLE);
    // Not even NMEVT_CONNECTING arrives, although a login refused by the service itself does send
    // it.
    EXPECT_TRUE(c.events().all().empty()) << "a failed call does nothing else";
    ASSERT_EQ(c.login("demo", "demo"), 0);
    // A folder that failed to be made is not there.
    NMFOLDER root = nullptr, f = nullptr;
    ASSERT_EQ(NMGetRootFolder(c.user, &root), 0);
    ASSERT_EQ(NMSimFailNext("NMCreateFolder", 12345, 1), 0);
    // The code is arbitrary, which shows that an injected code is handed back unchanged.
    EXPECT_EQ(NMCreateFolder(root, "New", 1, &f), 12345);
    EXPECT_EQ(NMFindFolder(c.user, "New", &f), NMSIM_ERR_NOT_FOUND);
    // "*" fails whatever comes next; count 0 takes a fault back.
    ASSERT_EQ(NMSimFailNext("*", 777, 1), 0);
    int subs = 0;
    // The single fault is spent on this call, so the same call works again right after it.
    EXPECT_EQ(NMGetSubFolderCount(root, &subs), 777);
    EXPECT_EQ(NMGetSubFolderCount(root, &subs), 0);
    // Five failures are set up and then withdrawn before any is used, so the next call must
    // succeed.
    ASSERT_EQ(NMSimFailNext("NMGetSubFolderCount", 1, 5), 0);
    ASSERT_EQ(NMSimFailNext("NMGetSubFolderCount", 1, 0), 0);
    EXPECT_EQ(NMGetSubFolderCount(root, &subs), 0);
    // The injected code is 1, the same value that means equal. The comparison must therefore turn
    // the fault into 0 and not return the code itself.
    ASSERT_EQ(NMSimFailNext("NMAreConferencesEqual", 1, 1), 0);
    NMCONFERENCE conf = nullptr;
    ASSERT_EQ(NMCreateConference(c.user, &conf), 0);
    EXPECT_EQ(NMAreConferencesEqual(conf, conf), 0) << "a failing comparison answers not equal";
    EXPECT_EQ(NMAreConferencesEqual(conf, conf), 1);
    NMReleaseConference(&conf);
    NMReleaseFolder(&root);
    char log[4096];
    NMSimCallLog(log, sizeof log);
    // The handle value differs from run to run, so the text before it and the text after it are
    // searched for separately.
    EXPECT_NE(std::string(log).find("NMCreateFolder(0x"), std::string::npos) << log;
    EXPECT_NE(std::string(log).find(") = 12345 (injected)"), std::string::npos) << log;
}

TEST_F(Faults, DroppedConnection) {
    Client &demo = logged_in(0, "demo", "demo");
    Client &demo2 = logged_in(1, "demo2", "demo2");
    NMCONFERENCE conf = nullptr;
    ASSERT_EQ(NMCreateConference(demo.user, &conf), 0);
    ASSERT_EQ(NMAddConferenceRecipient(conf, "demo2", 0), 0);
    // Waits for the invitation to reach demo2 before clearing, or it could arrive later and mix
    // with the events of the drop.
    idle();
    demo2.events().clear();
    ASSERT_EQ(NMSimDropConnection("demo"), 0);
    ASSERT_TRUE(demo.events().wait_type(NMEVT_CONNECTION_LOST));
    idle();
    Seen lost = demo.events().of_type(NMEVT_CONNECTION_LOST)[0];
    // The event carries no data: all four getters must fail, so a callback may not count on a
    // contact, source, conference or message here.
    EXPECT_NE(lost.contact_rc, 0);
    EXPECT_NE(lost.source_rc, 0);
    EXPECT_NE(lost.conference_rc, 0);
    EXPECT_NE(lost.message_rc, 0);
    EXPECT_EQ(NMSetUserStatus(demo.user, 2, nullptr, nullptr), NMSIM_ERR_NOT_CONNECTED);
    EXPECT_EQ(NMSendTyping(conf, 1), NMSIM_ERR_NOT_CONNECTED);
    EXPECT_EQ(NMSimIsLoggedIn("demo"), 0);
    std::vector<Seen> seen = demo2.events().of_type(NMEVT_STATUS_CHANGE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, 0) << "watchers see him go offline";
    // demo2 was only invited and did not join, yet it is told that demo left.
    ASSERT_EQ(demo2.events().of_type(NMEVT_CONF_LEFT).size(), 1u) << "his conferences are left";
    EXPECT_EQ(NMSimDropConnection("demo"), NMSIM_ERR_NOT_LOGGED_IN);
    // Handles outlive the connection: the conference can still be released and NMLogout succeeds,
    // after which the same user handle logs in again.
    EXPECT_EQ(NMReleaseConference(&conf), 0);
    EXPECT_EQ(NMLogout(demo.user), 0);
    ASSERT_EQ(demo.login("demo", "demo"), 0) << "a new login after the drop";
}

TEST_F(Faults, LatencyDelaysTheCall) {
    Client &demo = logged_in(0, "demo", "demo");
    ASSERT_EQ(NMSimSetLatency("NMGetUserID", 60), 0);
    char buf[16];
    // The clock starts after the latency is set, so only the delayed call is measured.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(NMGetUserID(demo.user, buf, sizeof buf), 0);
    // A lower bound only, with room for a coarse system timer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    ASSERT_EQ(NMSimSetLatency("NMGetUserID", 0), 0);
}

TEST_F(Faults, CallLogNeverHoldsPasswords) {
    Client &c = client(0);
    ASSERT_EQ(c.login("demo", "demo"), 0);
    ASSERT_EQ(NMSimCallCount("NMLogin"), 1);
    char log[4096];
    int n = NMSimCallLog(log, sizeof log);
    ASSERT_GT(n, 0);
    // A result below the buffer size means that the whole log fitted. With a cut log, the search
    // for a password below could pass for the wrong reason.
    ASSERT_LT(n, static_cast<int>(sizeof log));
    std::string text(log);
    EXPECT_NE(text.find("NMLogin(demo, ***, 0, im.ostrevan.example, 8300, cb, 0, &) = 0"),
              std::string::npos)
        << text;
    // User id and password are both "demo", so an unmasked password would show up as this pair.
    EXPECT_EQ(text.find("demo, demo"), std::string::npos) << text;
    ASSERT_EQ(NMSimClearCallLog(), 0);
    EXPECT_EQ(NMSimCallCount("*"), 0);
    // With the log empty there is nothing to write, so a null buffer of size 0 is accepted and the
    // length is 0.
    EXPECT_EQ(NMSimCallLog(nullptr, 0), 0);
}

} // namespace
