// Concurrent use from several threads while the event thread delivers:
// messages, typing, status and privacy changes, folder edits, logins and
// logouts at once. Run under ThreadSanitizer (label "threads").
#include <atomic>
#include <thread>

#include "sim_support.h"

using namespace simtest;

namespace {

// Several threads drive the client interface at once while the event thread fills the inboxes, and
// the totals are compared only afterwards. Threads a and b run chat in opposite directions between
// t1 and t2. Meanwhile c edits t1's folder, changes peer's status and toggles t2's block on t1,
// and d logs t3 in and out. The threads share an atomic failure counter, and a done flag ends c
// once the others have been joined.
class Threads : public SimTest {
    const char *world() const override {
        return R"({"users": [
            {"id": "t1", "password": "p", "contacts": ["t2", "t3", "peer"]},
            {"id": "t2", "password": "p", "contacts": ["t1", "peer"]},
            {"id": "t3", "password": "p", "contacts": ["peer"]},
            {"id": "peer", "status": "available"},
            {"id": "extra"}]})";
    }
};

constexpr int kMessages = 200;

void chat(Client &from, const char *to, std::atomic<int> &failures) {
    NMCONFERENCE conf = nullptr;
    if (NMCreateConference(from.user, &conf) || NMAddConferenceRecipient(conf, to, 0)) ++failures;
    for (int i = 0; i < kMessages; ++i) {
        NMMESSAGE m = nullptr;
        if (NMCreateMessage(conf, &m) || NMSetMessageText(m, "{\\rtf1 x}") || NMSendMessage(m))
            ++failures;
        // Released on failure too, because a leftover message would show in the live handle count
        // at the end.
        NMReleaseMessage(&m);
        NMSendTyping(conf, i % 2);
        NMSetUserStatus(from.user, i % 2 ? 4 : 2, "t", nullptr);
    }
    NMReleaseConference(&conf);
}

TEST_F(Threads, ConcurrentCallsAndDeliveries) {
    Client &t1 = logged_in(0, "t1", "p");
    Client &t2 = logged_in(1, "t2", "p");
    idle();
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::thread a([&] { chat(t1, "t2", failures); });
    std::thread b([&] { chat(t2, "t1", failures); });
    std::thread c([&] {
        NMFOLDER root = nullptr;
        NMGetRootFolder(t1.user, &root);
        // The flag normally ends this loop; the cap of 5000 rounds bounds it if the other threads
        // are slow.
        for (int i = 0; !done && i < 5000; ++i) {
            NMSimPeerSetStatus("peer", i % 2 ? 3 : 2, nullptr, nullptr);
            NMCONTACT ct = nullptr;
            if (NMCreateFolderContact(root, "extra", &ct) == 0) {
                NMRemoveFolderContact(root, ct);
                NMReleaseContact(&ct);
            }
            if (i % 200 == 0) NMSimServerState(nullptr, 0);
            // While this entry stands, a message from t1 to t2 bounces, so the split between
            // delivered and bounced varies from run to run.
            NMCreatePrivacyDeniedEntry(t2.user, "t1", nullptr);
            NMRemovePrivacyDeniedEntry(t2.user, "t1");
        }
        NMReleaseFolder(&root);
    });
    std::thread d([&] {
        for (int i = 0; i < 20; ++i) {
            Client t3;
            t3.slot = 2;
            if (t3.login("t3", "p")) ++failures;
            NMSetUserStatus(t3.user, 3, nullptr, nullptr);
            // Client has no destructor, so without this call each round would leave a user handle
            // behind and break the final count of 2.
            t3.logout();
        }
    });
    a.join();
    b.join();
    d.join();
    done = true;
    c.join();
    idle();
    EXPECT_EQ(failures, 0);
    // Every message arrived or bounced while t2 blocked t1 for a moment.
    size_t to_t2 = t2.events().of_type(NMEVT_MESSAGE).size();
    size_t bounced = t1.events().of_type(NMEVT_UNDELIVERABLE).size();
    EXPECT_EQ(to_t2 + bounced, static_cast<size_t>(kMessages));
    // Nothing here blocks t2, so its messages to t1 must arrive in full.
    EXPECT_EQ(t1.events().of_type(NMEVT_MESSAGE).size(), static_cast<size_t>(kMessages));
    EXPECT_EQ(NMSimMessageCount("t2"), kMessages);
    EXPECT_GT(t1.events().of_type(NMEVT_STATUS_CHANGE).size(), 0u);
    // The inboxes keep conferences from their events; clearing slots 0 to 2 releases them, leaving
    // just the two user handles.
    for (int i = 0; i < 3; ++i)
        inbox(i).clear();
    EXPECT_EQ(NMSimLiveHandles(), 2) << "t1 and t2";
    EXPECT_EQ(NMSimDoubleReleases(), 0);
    EXPECT_EQ(NMSimInvalidHandleUses(), 0);
}

} // namespace
