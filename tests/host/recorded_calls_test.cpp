// What the test host records of each request: the decoded line and fields,
// a copy of the record's bytes, the calling thread, and its answers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/test_host.h"

namespace {

using gw::testing::Call;
using gw::testing::TestHost;

// Sends hand-built records to TestHost and checks what it keeps of them: a one-line text, fields
// by name, the raw bytes, the thread and the answer. Requests go through the static host_send, so
// each test creates its TestHost first and then reads the results from that object. The later
// tests cover the numbers the host hands out, recording from several threads at once, and waiting
// for calls after a mark.
char kId[] = "A3D15B72-6E09-4c1b-8d2F-91C0E4B7A356";

int send(const char *event, void *record) {
    return TestHost::host_send(kId, const_cast<char *>(event), record);
}

// A string the plug-in frees after the call: overwritten once the call is
// over, so that anything the host kept by pointer would show it.
struct Text {
    std::vector<char> buf;
    explicit Text(const std::string &s) : buf(s.begin(), s.end()) { buf.push_back('\0'); }
    char *p() { return buf.data(); }
    // Leaves the terminator in place, so a pointer kept by mistake would show up as a row of X and
    // not as a read past the buffer.
    void scrub() { std::fill(buf.begin(), buf.end() - 1, 'X'); }
};

int GW_CDECL noop_callback(int, int, char *, void *, void *) { return 0; }

TEST(RecordedCalls, ContactListRecordDecodesWithItsStringsCopiedOut) {
    TestHost host;
    Text medium("NOVELL"), name("alice"), display("Alice Archer"), status("online"),
        identity("1:alice:Alice Archer"), group1("Friends"), group2("Work mates");
    // Built back to front because the first node needs the address of the second. The decoded list
    // follows the links, giving "Friends,Work mates".
    GroupNode g2{sizeof(GroupNode), group2.p(), nullptr, 0};
    GroupNode g1{sizeof(GroupNode), group1.p(), &g2, 0};
    MenuTarget target{MENU_TARGET_CONTACT, 0, -1, name.p(), nullptr};
    MenuEntry menu{};
    menu.kind = MENU_KIND_ROOT;
    menu.target = &target;
    menu.callback = noop_callback;
    ContactListRecord r{};
    r.record_size = sizeof r;
    r.medium = medium.p();
    r.connection_id = 0;
    r.display_name = display.p();
    r.name = name.p();
    r.status = status.p();
    r.identity = identity.p();
    r.display_name2 = display.p();
    r.level = 10;
    r.groups = &g1;
    r.menu = &menu;
    r.callback = noop_callback;
    send("contactlistUpdate", &r);
    // Scrubbing comes after the call and before the first look at the recording; done earlier it
    // would change what is sent, done later it would prove nothing.
    for (Text *t : {&medium, &name, &display, &status, &identity, &group1, &group2})
        t->scrub();
    r.level = 99;

    auto c = host.last("contactlistUpdate");
    ASSERT_TRUE(c);
    // Texts with a space are quoted and plain words are not; a null string shows as "-". The
    // medium and the details of the menu are missing from the line and are checked as fields
    // below.
    EXPECT_EQ(c->text, "contactlistUpdate conn=0 name=alice display=\"Alice Archer\" status=online "
                       "section=- identity=\"1:alice:Alice Archer\" display2=\"Alice Archer\" "
                       "level=10 groups=\"Friends,Work mates\" menu=yes callback=yes");
    EXPECT_EQ(c->plugin_id, kId);
    EXPECT_EQ(c->str("medium"), "NOVELL");
    // A null string counts as absent here, although the line prints it as "section=-".
    EXPECT_FALSE(c->has("section"));
    EXPECT_EQ(c->num("menu.kind"), MENU_KIND_ROOT);
    EXPECT_EQ(c->num("menu.target.kind"), MENU_TARGET_CONTACT);
    EXPECT_EQ(c->num("menu.target.conn"), -1);
    EXPECT_EQ(c->str("menu.target.name"), "alice");
    EXPECT_EQ(c->ptr("menu"), &menu);

    ASSERT_EQ(c->bytes.size(), sizeof(ContactListRecord));
    // The copy is of the struct alone. Its numbers and the callback address remain good, but its
    // string pointers still lead to the buffers scrubbed above; use the decoded fields for text.
    auto copy = c->record<ContactListRecord>();
    EXPECT_EQ(copy.record_size, static_cast<int32_t>(sizeof(ContactListRecord)));
    EXPECT_EQ(copy.level, 10); // as it was during the call
    EXPECT_EQ(copy.callback, &noop_callback);
}

// Several record kinds: their line, and the size of the copy (the struct,
// whether or not the record begins with its size).
TEST(RecordedCalls, RecordKindsDecodeToOneLine) {
    TestHost host;
    char medium[] = "NOVELL";
    char info[] = "information_standard", text[] = "a &lt; b", status_window[] = "status";
    char title[] = "Alice Archer", out[] = "outgoing", uniq[] = "Group Conversation 3";
    char alert_text[] = "Reconnecting gave up", alert_id[] = "novell-systray-status",
         alert_data[] = "2";
    char typing[] = "edit_userIsTyping", own[] = "Demo User";

    MessageRecord m{};
    m.record_size = sizeof m;
    m.medium = medium;
    m.connection_id = 2;
    m.type = info;
    m.text = text;
    m.window_name = status_window;
    m.window_id = -1;

    // Texts that would break the line: quoted and escaped.
    char empty[] = "", tricky[] = "say \"hi\"\n\tbye\x01 C:\\dir";
    MessageRecord m2 = m;
    // An empty name is told apart from a null one: this row expects name="" where the one before
    // expects name=-.
    m2.name = empty;
    m2.text = tricky;
    m2.window_name = nullptr;
    m2.window_id = 4;

    WindowOptions open_options{};
    open_options.record_size = 100;
    open_options.own_full_name = own;
    open_options.on_contact_list = 1;
    WindowOptions morph_options = open_options;
    // A size different from the one it was copied with, so that "to.options=104" in the expected
    // line can only come from this record.
    morph_options.record_size = 104;
    WindowRecord from{};
    from.record_size = sizeof from;
    from.window_id = 7;
    from.connection_id = 2;
    WindowRecord to{};
    to.record_size = sizeof to;
    to.medium = medium;
    to.connection_id = 2;
    to.name = title;
    to.direction = out;
    to.unique_name = uniq;
    to.options = &morph_options;
    to.title = title;
    MorphRecord morph{sizeof(MorphRecord), &from, &to};

    // A size of 0 is accepted for this event: the line reports it without an error and the whole
    // struct is still copied.
    DialogRecord dialog_removed{0, &m};
    AlertRecord alert{};
    alert.text = alert_text;
    alert.identifier = alert_id;
    alert.flag = 1;
    alert.callback = noop_callback;
    alert.user_data = alert_data;
    EditEventRecord edit{sizeof(EditEventRecord), 7, 0, typing, noop_callback, 0};
    // For an event the host does not know, the leading size decides how much is copied. The first
    // four bytes hold 12, the array's full length, and the last byte, 8, is checked after the
    // loop.
    unsigned char unknown[12] = {12, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // A record too short for its event (a 24-byte one where a 32-byte one
    // belongs): nothing past its end is read.
    NicklistRecord short_record{};
    short_record.record_size = sizeof short_record;

    const struct {
        const char *event;
        void *record;
        std::string line;
        size_t bytes;
    } cases[] = {
        {"messageReceive", &m,
         "messageReceive conn=2 name=- type=information_standard text=\"a &lt; b\" "
         "window_name=status window=-1",
         sizeof(MessageRecord)},
        {"messageSend", &m2,
         "messageSend conn=2 name=\"\" type=information_standard "
         "text=\"say \\\"hi\\\"\\n\\tbye\\x01 C:\\dir\" window_name=- window=4",
         sizeof(MessageRecord)},
        {"messageMorph", &morph,
         "messageMorph from.conn=2 from.name=- from.direction=- from.unique=- from.window=7 "
         "from.title=- from.options=- to.conn=2 to.name=\"Alice Archer\" to.direction=outgoing "
         "to.unique=\"Group Conversation 3\" to.window=0 to.title=\"Alice Archer\" "
         "to.options=104 to.options.own_name=\"Demo User\" to.options.on_list=1",
         sizeof(MorphRecord)},
        {"dialogRemove", &dialog_removed, "dialogRemove size=0 window=yes", sizeof(DialogRecord)},
        {"systraySetAlert", &alert,
         "systraySetAlert text=\"Reconnecting gave up\" id=novell-systray-status flag=1 "
         "callback=yes user_data=2",
         sizeof(AlertRecord)},
        {"editEventRegister", &edit,
         "editEventRegister window=7 event=edit_userIsTyping callback=yes",
         sizeof(EditEventRecord)},
        {"someFutureEvent", unknown, "someFutureEvent", sizeof unknown},
        {"messageStateSet", &short_record,
         (std::string("messageStateSet size=") + std::to_string(sizeof(NicklistRecord)) +
          " error=\"record size " + std::to_string(sizeof(NicklistRecord)) + ", expected " +
          std::to_string(sizeof(StateRecord)) + "\""),
         sizeof(NicklistRecord)},
        {"messageNicklistAdd", nullptr, "messageNicklistAdd", 0},
    };
    for (const auto &c : cases) {
        // Each event name occurs once in the table, so last() is sure to return the call just
        // sent.
        send(c.event, c.record);
        auto call = host.last(c.event);
        ASSERT_TRUE(call) << c.event;
        EXPECT_EQ(call->text, c.line) << c.event;
        EXPECT_EQ(call->bytes.size(), c.bytes) << c.event;
    }
    // Some fields are left out of the line and can still be read by name.
    EXPECT_EQ(host.last("messageMorph")->str("to.options.value_48"), "0");
    EXPECT_EQ(host.last("someFutureEvent")->bytes[11], 8);
    // Every request gives exactly one line, including the unknown event, the short record and the
    // null one.
    EXPECT_EQ(host.lines().size(), std::size(cases));
}

TEST(RecordedCalls, AnswersRegistrationNumbersAndWindowIds) {
    TestHost host;
    StatusEntryRecord s{};
    s.record_size = sizeof s;
    WindowRecord w{};
    w.record_size = sizeof w;
    MorphRecord m{sizeof(MorphRecord), &w, &w};
    // Registrations and windows are numbered separately, from 1000 and from 1. A morph draws from
    // the window numbers too, which is why the open after it gets 3.
    EXPECT_EQ(send("eventsStatusRegister", &s), 1000);
    EXPECT_EQ(send("eventsStatusRegister", &s), 1001);
    EXPECT_EQ(send("messageOpen", &w), 1);
    EXPECT_EQ(send("messageMorph", &m), 2); // a new id for the changed window
    EXPECT_EQ(send("messageOpen", &w), 3);
    EXPECT_EQ(send("messageReceive", nullptr), 0);
    EXPECT_EQ(host.last("messageMorph")->answer, 2);

    // A fixed answer replaces the numbering for that event and is passed on unchanged, even when
    // negative.
    host.set_answer("messageOpen", -5);
    EXPECT_EQ(send("messageOpen", &w), -5);
}

TEST(RecordedCalls, CallsFromManyThreadsAreAllRecordedWithTheirThread) {
    TestHost host;
    constexpr int kThreads = 8, kCalls = 200;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each can write its own slot without a lock. The slots are
    // read only after the joins.
    std::vector<std::thread::id> ids(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // The loop variable is captured by value, since it moves on while the threads run.
        threads.emplace_back([t, &ids] {
            ids[t] = std::this_thread::get_id();
            for (int i = 0; i < kCalls; ++i) {
                MessageRecord m{};
                m.record_size = sizeof m;
                m.connection_id = t;
                m.window_id = i;
                send("messageReceive", &m);
            }
        });
    }
    // Waiting while they run: the last call of thread 3 arrives eventually.
    auto last_of_3 = host.wait_for("messageReceive", [](const Call &c) {
        return c.num("conn") == 3 && c.num("window") == kCalls - 1;
    });
    // Joined before the assertion, because a failing one returns from the test, and destroying a
    // thread that is still joinable ends the program.
    for (auto &t : threads)
        t.join();
    ASSERT_TRUE(last_of_3);
    EXPECT_EQ(last_of_3->thread, ids[3]);

    auto calls = host.calls("messageReceive");
    ASSERT_EQ(calls.size(), static_cast<size_t>(kThreads * kCalls));
    std::set<uint64_t> seqs;
    // Threads may interleave freely, so each has its own counter. For every connection the window
    // numbers must run 0, 1, 2 and so on up to 199, which shows that no call was lost, doubled or
    // reordered.
    std::vector<int> next(kThreads, 0);
    for (const Call &c : calls) {
        seqs.insert(c.seq);
        int t = static_cast<int>(c.num("conn"));
        EXPECT_EQ(c.thread, ids[t]);
        EXPECT_EQ(c.num("window"), next[t]++) << "calls of one thread stay in order";
    }
    // The set drops duplicates, so equal sizes mean that all 1600 sequence numbers differ.
    EXPECT_EQ(seqs.size(), calls.size());
}

TEST(RecordedCalls, WaitingSeesOnlyCallsAfterTheMarkAndTimesOut) {
    TestHost host;
    MessageRecord m{};
    m.record_size = sizeof m;
    send("messageReceive", &m);
    uint64_t mark = host.mark();
    // The call already recorded lies at or before the mark, so it does not count and the wait runs
    // out after 50 ms.
    EXPECT_FALSE(host.wait_for("messageReceive", {}, std::chrono::milliseconds(50), mark));
    std::thread later([&] { send("messageReceive", &m); });
    // The thread may send before this wait begins. That does no harm, because the mark was taken
    // earlier and a call recorded since then is found as well.
    auto c = host.wait_for("messageReceive", {}, gw::testing::kDefaultWait, mark);
    later.join();
    ASSERT_TRUE(c);
    EXPECT_GT(c->seq, mark);
    // No mark is given, so the call sent before it counts as well and makes up the two.
    EXPECT_TRUE(host.wait_for_count("messageReceive", 2));
}

} // namespace
