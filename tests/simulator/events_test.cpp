// Every event type with the getters it offers and the ones that fail, the
// life of an event handle, and the high bits of the type word.
#include <atomic>

#include "sim_support.h"

using namespace simtest;

namespace {

// Adds nothing to the simulator fixture and only gives the event tests their own suite name.
class Events : public SimTest {};

TEST_F(Events, GettersOfferedPerType) {
    Client &demo = logged_in(0, "demo", "demo");
    idle();
    demo.events().clear();
    // Each row says which getters must succeed for a type; the others must fail. Results are
    // matched to rows by position, so a new row placed before 120 also moves the index used at the
    // end.
    struct Case {
        unsigned type;
        bool contact, source, conference, message;
    } cases[] = {
        {102, true, false, false, false},  {103, true, false, false, false},
        {106, true, true, true, false},    {107, true, true, true, false},
        {108, false, true, false, true},   {112, false, true, true, false},
        {113, false, true, true, false},   {114, false, false, false, false},
        {115, false, false, false, false}, {117, true, false, true, false},
        {118, true, true, true, false},    {119, true, true, true, false},
        {120, false, true, false, false},  {121, false, true, false, true},
        {101, false, false, false, false}, {109, false, false, false, false},
        {0, false, false, false, false},   {65535, false, false, false, false},
    };
    // The high half is a marker that must come through untouched: 102, which is 0x66, arrives as
    // 0x12340066. Row 65535 fills the whole low half and arrives as 0x1234FFFF.
    for (const Case &c : cases)
        ASSERT_EQ(NMSimInjectEvent("demo", c.type | 0x12340000u, nullptr, "alice", 0, "{\\rtf1 t}"),
                  0);
    idle();
    std::vector<Seen> seen = demo.events().all();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case &c = cases[i];
        const Seen &s = seen[i];
        EXPECT_EQ(s.type, c.type | 0x12340000u) << "injected types arrive as given";
        EXPECT_EQ(s.contact_rc == 0, c.contact) << c.type;
        EXPECT_EQ(s.source_rc == 0, c.source) << c.type;
        EXPECT_EQ(s.conference_rc == 0, c.conference) << c.type;
        EXPECT_EQ(s.message_rc == 0, c.message) << c.type;
        // A getter that is not offered must fail with this code in particular, not just with any
        // error.
        if (s.contact_rc) {
            EXPECT_EQ(s.contact_rc, NMSIM_ERR_NO_SUCH_FIELD) << c.type;
        }
        if (c.contact) {
            EXPECT_EQ(s.contact_id, "alice") << c.type;
        }
        // Type 120 does have a source, but it is the server's name and not alice's, so it is
        // checked separately below.
        if (c.source && c.type != 120) {
            EXPECT_EQ(s.source, dn("alice")) << c.type;
        }
        if (c.message) {
            EXPECT_EQ(s.text, "{\\rtf1 t}") << c.type;
        }
    }
    // Index 12 is the row for type 120.
    EXPECT_EQ(seen[12].source, "im.ostrevan.example") << "120: the server logged in to";
}

TEST_F(Events, InjectedFieldsAsGiven) {
    Client &demo = logged_in(0, "demo", "demo");
    idle();
    demo.events().clear();
    // A source without a comma, an unknown contact, an existing conference.
    int conf = 0;
    ASSERT_EQ(NMSimPeerSend("alice", "demo", "{\\rtf1 a}", &conf), 0);
    ASSERT_EQ(NMSimInjectEvent("demo", NMEVT_MESSAGE, "nocomma", nullptr, conf, "x"), 0);
    ASSERT_EQ(NMSimInjectEvent("demo", NMEVT_STATUS_CHANGE, nullptr, "stranger", 0, nullptr), 0);
    // These two calls are refused, for an unknown conference and for a user not logged in. Neither
    // may leave an event, so three remain: the peer's message and the two accepted injections.
    EXPECT_EQ(NMSimInjectEvent("demo", NMEVT_MESSAGE, nullptr, "alice", 999, nullptr),
              NMSIM_ERR_NOT_FOUND);
    EXPECT_EQ(NMSimInjectEvent("demo2", NMEVT_MESSAGE, nullptr, "alice", 0, nullptr),
              NMSIM_ERR_NOT_LOGGED_IN);
    idle();
    std::vector<Seen> seen = demo.events().all();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].source, "nocomma");
    EXPECT_EQ(NMAreConferencesEqual(seen[0].conference, seen[1].conference), 1);
    EXPECT_EQ(seen[2].contact_id, "stranger");
    // A contact the world does not know still gets a distinguished name built from its id, and
    // status 0.
    EXPECT_EQ(seen[2].contact_dn, "cn=stranger,ou=Users,o=Ostrevan");
    EXPECT_EQ(seen[2].status, 0);
}

// Atomic because the hook stores the handle from the event callback and the test body reads it
// later.
std::atomic<NMEVENT> g_kept{nullptr};

TEST_F(Events, EventHandleDiesWithItsCallback) {
    Client &demo = logged_in(0, "demo", "demo");
    {
        // The hook is set under the recorder's mutex, since events may be recorded at the same
        // time.
        std::lock_guard<std::mutex> lk(demo.events().mu);
        demo.events().hook = [](NMEVENT e, unsigned) { g_kept = e; };
    }
    ASSERT_EQ(NMSimInjectEvent("demo", NMEVT_CONNECTING, "srv", nullptr, 0, nullptr), 0);
    idle();
    // Each of the two getter calls on the dead handle must raise this counter by one.
    int before = NMSimInvalidHandleUses();
    char buf[32];
    EXPECT_EQ(NMGetEventSource(g_kept.load(), buf, sizeof buf), NMSIM_ERR_INVALID_HANDLE);
    NMCONTACT c = nullptr;
    EXPECT_EQ(NMGetEventContact(g_kept.load(), &c), NMSIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(NMSimInvalidHandleUses(), before + 2);
    EXPECT_EQ(NMSimLiveHandles(), 1) << "events are not counted as live handles";
}

// The types demo sees in a fixed scenario.
std::vector<unsigned> scenario_types(Client &demo) {
    // Drops what earlier runs recorded, so the result holds this scenario alone.
    demo.events().clear();
    // Status alternates between 2 and 4, beginning with 2 at i = 0.
    for (int i = 0; i < 12; ++i)
        NMSimPeerSetStatus("alice", i % 2 ? 4 : 2, nullptr, nullptr);
    // Without this wait, the copy below could miss events still on their way.
    NMSimWaitIdle(10000);
    std::vector<unsigned> out;
    for (const Seen &s : demo.events().all())
        out.push_back(s.type);
    return out;
}

// Runs the same scenario under each mode. With all bits set, 103 (0x67) arrives as 0x80010067, and
// with none it arrives as plain 103.
TEST_F(Events, HighBitsOfTheTypeWord) {
    Client &demo = logged_in(0, "demo", "demo");
    idle();
    for (unsigned t : scenario_types(demo))
        EXPECT_EQ(t, 103u | 0x80010000u) << "mode all";
    ASSERT_EQ(NMSimSetTypeBits(NMSIM_TYPE_BITS_NONE), 0);
    for (unsigned t : scenario_types(demo))
        EXPECT_EQ(t, 103u) << "mode none";
    ASSERT_EQ(NMSimSetTypeBits(NMSIM_TYPE_BITS_SEEDED), 0);
    ASSERT_EQ(NMSimSetSeed(7), 0);
    std::vector<unsigned> first = scenario_types(demo);
    // The first run has used up part of the seeded sequence, so the seed is set again to start it
    // over.
    ASSERT_EQ(NMSimSetSeed(7), 0);
    EXPECT_EQ(scenario_types(demo), first) << "the same seed gives the same bits";
    size_t marked = 0;
    for (unsigned t : first) {
        EXPECT_EQ(t & 0xFFFFu, 103u);
        // Adds 1 for each event with high bits. The seeded mode must mark some events but not all,
        // which sets it apart from the two other modes.
        marked += t != 103u;
    }
    EXPECT_GT(marked, 0u);
    EXPECT_LT(marked, first.size());
}

} // namespace
