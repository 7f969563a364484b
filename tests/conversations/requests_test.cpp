// The host's requests about messages and windows, and the conversation and
// contact-list commands the worker runs for them.
#include <mutex>
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "engine/command_strings.h"
#include "engine/commands.h"
#include "engine/queue_command.h"
#include "hostapi/host_api.h"
#include "simulator/nmsim_control.h"

namespace convtest {
namespace {

// Gives the text of the newest message the simulator holds for `user`. The call fills in the
// sender as well, which is not used here. A nonzero result becomes an empty string, so a caller
// sees a failed lookup and an empty text alike.
std::string last_message_to(const char *user) {
    char from[256] = {}, text[8192] = {};
    if (NMSimLastMessage(user, from, sizeof from, text, sizeof text) != 0) return {};
    return text;
}

// Every command the worker runs, in order.
class Requests : public Conversations {
  protected:
    // The base fixture is set up first and the observer added after it. From then on each observed
    // command is appended under the mutex, since the worker reports it while the test's thread may
    // be reading the list.
    void SetUp() override {
        Conversations::SetUp();
        gw::set_command_observer([this](int, const std::string &command) {
            std::lock_guard<std::mutex> lock(mutex_);
            commands_.push_back(command);
        });
    }
    // The observer goes first, because its lambda holds `this`: left in place, it could be called
    // with a fixture that no longer exists. Commands that run during the base tear-down are
    // therefore not recorded.
    void TearDown() override {
        gw::set_command_observer({});
        Conversations::TearDown();
    }
    // Returns a copy taken under the lock, so callers can walk it or take its last element while
    // the worker goes on appending.
    std::vector<std::string> commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }
    // Queues `command` and waits until the worker has run it.
    void run(gw::Connection &c, const std::string &command) {
        // The count must be taken before queueing. Taken afterwards, it could already include a
        // command the worker ran at once, and the wait for growth would time out. Growth by any
        // command ends the wait, so callers use this when nothing else is being queued.
        size_t before = commands().size();
        gw::queue_command(c, command);
        ASSERT_TRUE(eventually([&] { return commands().size() > before; }));
        settle();
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> commands_;
};

TEST_F(Requests, RequestNamesIgnoreCase) {
    gw::ConnectionPtr demo = connect("demo");
    auto rec = gw::make_record<WindowRecord>();
    rec.connection_id = demo->id;
    // The record's field is a plain `char *`, hence the cast of the literal.
    rec.name = const_cast<char *>("alice");
    medium("MEDIUM_WINDOWREQUEST", &rec);
    EXPECT_EQ(host.count("messageOpen"), 1u);
    rec.connection_id = -1; // names no connection: nothing opens
    medium("medium_windowRequest", &rec);
    medium("medium_noSuchRequest", &rec);
    EXPECT_EQ(host.count("messageOpen"), 1u);
}

// The first case needs escaping because backslash and braces are rich text syntax: a\b{c} goes out
// as a\\b\{c\}. The second shows that entities are decoded exactly once: &amp;lt; becomes &lt; and
// not <. In the third, &lt;b&gt; ends as the visible text <b>; decoded before the tags were
// handled, it would have been taken for markup.
TEST_F(Requests, TypedTextIsEscapedBeforeAndDecodedAfterConversion) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    struct Case {
        const char *html;
        const char *sent; // found in the rich text the service gets
    } cases[] = {
        {"<HTML><BODY>a\\b{c}</BODY></HTML>", "a\\\\b\\{c\\}"},
        {"<HTML><BODY>1 &amp;lt; 2</BODY></HTML>", "1 &lt; 2"},
        {"<HTML><BODY>x &lt;b&gt; y</BODY></HTML>", "x <b> y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        // The cases share one recipient, so each waits for the count to rise by one from here;
        // otherwise the text read next could be the previous case's.
        int before = NMSimMessageCount("alice");
        send_html(*demo, window, c.html);
        ASSERT_TRUE(eventually([&] { return NMSimMessageCount("alice") == before + 1; }));
        std::string sent = last_message_to("alice");
        EXPECT_NE(sent.find(c.sent), std::string::npos) << sent;
        EXPECT_EQ(sent.rfind("{\\rtf1", 0), 0u) << sent;
        // A message command is the window number, a colon and the rich text, and that text is the
        // same one the service received.
        EXPECT_EQ(commands().back(), std::to_string(window) + ":" + sent);
    }
}

TEST_F(Requests, MessagesForClosedWindowsAreDropped) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    close_window(window);
    send_html(*demo, window, "<HTML><BODY>too late</BODY></HTML>");
    typing(window, true);
    // And a command already queued for a window that closed meanwhile.
    run(*demo, std::to_string(window) + ":{\\rtf1 queued}");
    EXPECT_EQ(NMSimMessageCount("alice"), 0);
    // The one command is the one `run` queued itself: the late message and the typing notice never
    // reached the worker.
    EXPECT_EQ(commands().size(), 1u);
}

TEST_F(Requests, DefaultActionLeavesAnOpenWindowAlone) {
    gw::ConnectionPtr demo = connect("demo");
    auto contact = gw::make_record<ContactListRecord>();
    contact.connection_id = demo->id;
    contact.name = const_cast<char *>("alice");
    medium("contact_defaultAction", &contact);
    ASSERT_EQ(host.count("messageOpen"), 1u);
    EXPECT_EQ(host.last("messageOpen")->str("direction"), "outgoing");
    // Counted after the first action, which may create a conference of its own; the second must
    // add none.
    int created = NMSimCallCount("NMCreateConference");
    medium("contact_defaultAction", &contact);
    EXPECT_EQ(host.count("messageOpen"), 1u);
    EXPECT_EQ(NMSimCallCount("NMCreateConference"), created);
}

// alice writes, the user asks for her window: the window takes a new
// conference and the user is no longer in the one alice wrote in, so what
// others do there later opens nothing and changes no window.
TEST_F(Requests, WindowRequestForAnOpenWindowLeavesItsOldConference) {
    gw::ConnectionPtr demo = connect("demo");
    int old = 0;
    ASSERT_EQ(NMSimPeerSend("alice", "demo", "{\\rtf1\\ansi Lunch?}", &old), 0);
    auto lunch = wait_message(demo->id);
    ASSERT_TRUE(lunch);
    int window = static_cast<int>(lunch->num("window"));
    EXPECT_EQ(open_window(*demo, "alice"), window);
    // The user leaves the old conference asynchronously, so this polls until alice is its only
    // member. carol may join only after that, or her message could still reach demo legitimately.
    EXPECT_TRUE(eventually([&] {
        char members[256] = {}, invitees[256] = {};
        NMSimConferenceMembers(old, members, sizeof members, invitees, sizeof invitees);
        return std::string(members) == "alice";
    }));

    ASSERT_EQ(NMSimPeerJoin("carol", old), 0);
    ASSERT_EQ(NMSimPeerSendInConference("carol", old, "{\\rtf1\\ansi Hello both}"), 0);
    // The next checks expect that nothing happened, so wrong events must first get time to arrive.
    // The one `messageOpen` is from alice's first message.
    settle();
    EXPECT_EQ(host.count("messageOpen"), 1u);
    EXPECT_EQ(host.count("messageMorph"), 0u);
    // The conversation goes on in the window's new conference.
    send_html(*demo, window, "<HTML><BODY>Yes</BODY></HTML>");
    ASSERT_TRUE(eventually([] { return NMSimMessageCount("alice") == 1; }));
    EXPECT_NE(NMSimFindConference("demo", "alice"), old);
}

// The same failing call is reported differently by request: when `NMCreateConference` fails, a
// window request shows `infoConfCreate` but the default action shows `infoConfAdd`. In each case
// the window still opens and the line appears inside it.
TEST_F(Requests, ConferenceSetUpFailuresAreLinesInTheWindow) {
    gw::ConnectionPtr demo = connect("demo");
    struct Case {
        const char *request;
        const char *failing;
        const char *key;
    } cases[] = {
        {"medium_windowRequest", "NMCreateConference", "infoConfCreate"},
        {"contact_defaultAction", "NMCreateConference", "infoConfAdd"},
        {"medium_windowRequest", "NMAddConferenceRecipient", "infoConfAdd"},
    };
    // Picks carol, bob, carol. The third pass can use carol again because every pass closes its
    // window at the end.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.failing);
        // A contact without an open window each time.
        std::string contact = n++ % 2 ? "bob" : "carol";
        uint64_t mark = host.mark();
        ASSERT_EQ(NMSimFailNext(c.failing, NMSIM_ERR_BAD_PARM, 1), 0);
        // The two requests take different record types, so each branch builds its own and makes
        // the call while that record is alive.
        if (std::string(c.request) == "contact_defaultAction") {
            auto rec = gw::make_record<ContactListRecord>();
            rec.connection_id = demo->id;
            rec.name = contact.data();
            medium(c.request, &rec);
        } else {
            auto rec = gw::make_record<WindowRecord>();
            rec.connection_id = demo->id;
            rec.name = contact.data();
            medium(c.request, &rec);
        }
        auto open = wait("messageOpen", {}, mark);
        ASSERT_TRUE(open);
        auto failure = wait(
            "messageReceive", [](const Call &m) { return m.str("type") == "information_standard"; },
            mark);
        ASSERT_TRUE(failure);
        // The host's answer to `messageOpen` is the window's number, which ties the failure line
        // to the window just opened.
        EXPECT_EQ(failure->num("window"), open->answer);
        EXPECT_EQ(failure->str("text"), line(c.key));
        close_window(static_cast<int>(open->answer));
    }
    EXPECT_EQ(host.count("messageStateSet"), 0u);
}

// Only the beginning of the word counts, so isTypingXYZ still sends a notice while typing does
// not. A command without a word, or for a window number that is not open, sends none.
TEST_F(Requests, TypingCommandsLookAtTheStartOfTheWord) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    std::string w = std::to_string(window);
    struct Case {
        std::string command;
        int notices; // NMSendTyping calls it makes
    } cases[] = {
        {"-1:" + w + ":isTypingXYZ", 1},
        {"-1:" + w + ":isNotTyping", 1},
        {"-1:" + w + ":typing", 0},
        {"-1:" + w, 0},
        {"-1:" + std::to_string(window + 100) + ":isTyping", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        int before = NMSimCallCount("NMSendTyping");
        run(*demo, c.command);
        EXPECT_EQ(NMSimCallCount("NMSendTyping"), before + c.notices);
    }
}

TEST_F(Requests, InviteCommandAddsTheContactToTheConversation) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    int conference = NMSimFindConference("demo", "alice");
    run(*demo, "-3:" + std::to_string(window) + ":" + gw::escape_field("carol"));
    char participants[256] = {}, invitees[256] = {};
    NMSimConferenceMembers(conference, participants, sizeof participants, invitees,
                           sizeof invitees);
    // carol may be a member already or still be invited, so both lists are joined and either place
    // passes.
    EXPECT_NE((std::string(participants) + "," + invitees).find("carol"), std::string::npos);
}

TEST_F(Requests, ContactCommandsChangeTheServerList) {
    gw::ConnectionPtr demo = connect("demo");
    gw::Section section;
    // True only if the contact is in both the connection's list and the section; one lock covers
    // both lookups so they see the same state.
    auto listed = [&](const std::string &name) {
        gw::RegistryLock lock;
        return gw::find_contact(*demo, name, section) != nullptr &&
               gw::find_section_contact(name, section) != nullptr;
    };
    // What the host's add request leaves for the worker: both records.
    auto prepare = [&](const std::string &name) {
        gw::RegistryLock lock;
        std::string identity = "1:" + name + ":" + name;
        gw::add_section_contact(name, name, std::string("root"), identity, section);
        gw::add_contact(*demo, std::string("root"), name, name, identity, section);
    };

    // "ROOT" is the root folder; the contact gets its full name as display
    // name, while its identity keeps the name the host knows it by.
    prepare("demo2");
    uint64_t mark = host.mark();
    run(*demo, "-4:ROOT:demo2");
    auto update = wait(
        "contactlistUpdate", [](const Call &u) { return u.str("name") == "demo2"; }, mark);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->str("display"), "Demo User Two");
    EXPECT_EQ(update->str("identity"), "1:demo2:demo2");
    EXPECT_EQ(NMSimCallCount("NMCreateFolder"), 0);

    // A folder that does not exist is made first.
    prepare("dave2");
    // The server has to know dave2 before the command runs; an unknown contact is refused, as
    // nobody is below.
    ASSERT_EQ(NMSimAddUser(R"({"id": "dave2", "password": "x", "full_name": "Dave Two"})"), 0);
    run(*demo, "-4:" + gw::escape_field("Brand New") + ":dave2");
    // These counts run through the whole test: none after ROOT, one here, two after -6.
    EXPECT_EQ(NMSimCallCount("NMCreateFolder"), 1);
    EXPECT_TRUE(listed("dave2"));

    // -5 with a folder that is not there does nothing; -6 creates it.
    int removes = NMSimCallCount("NMRemoveFolderContact");
    run(*demo, "-5:Nowhere:alice");
    EXPECT_EQ(NMSimCallCount("NMRemoveFolderContact"), removes);
    run(*demo, "-5:Work:alice");
    EXPECT_EQ(NMSimCallCount("NMRemoveFolderContact"), removes + 1);
    run(*demo, "-6:" + gw::escape_field("Moved Here") + ":bob");
    EXPECT_EQ(NMSimCallCount("NMCreateFolder"), 2);
    EXPECT_EQ(NMSimCallCount("NMMoveFolderContact"), 1);

    // -7 stores the entry's current display name under the old one.
    std::string before;
    {
        gw::RegistryLock lock;
        gw::ContactEntry *carol = gw::find_contact(*demo, "carol", section);
        ASSERT_NE(carol, nullptr);
        before = carol->display_name();
        carol->set_display_name("Caro");
    }
    run(*demo, "-7:" + gw::escape_field(before) + ":carol");
    EXPECT_EQ(NMSimCallCount("NMSetContactDisplayName"), 1);

    // A contact the server refuses: warned, then gone from registry and host.
    prepare("nobody");
    mark = host.mark();
    run(*demo, "-4:root:nobody");
    ASSERT_TRUE(host.wait_for_boxes(1));
    EXPECT_EQ(host.boxes().back().text, gw::FormatText("textErrorCAdd", {{"username", "nobody"}}));
    EXPECT_EQ(host.boxes().back().style, 48u);
    auto removed = wait("contactlistRemove", {}, mark);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->str("name"), "nobody");
    EXPECT_EQ(removed->num("conn"), demo->id);
    EXPECT_FALSE(listed("nobody"));
}

TEST_F(Requests, MessagesQueuedWhileReconnectingGoOutInOrder) {
    gw::ConnectionPtr demo = connect("demo", [](gw::AccountProfile &a) {
        // Enough attempts that reconnecting does not give up while logins are being failed.
        a.reconnect_attempts = 1000;
        a.reconnect_seconds = 1;
    });
    int alice = open_window(*demo, "alice");
    int bob = open_window(*demo, "bob");
    // Logins fail until the faults are cleared.
    ASSERT_EQ(NMSimFailNext("NMLogin", 53506, 100000), 0);
    ASSERT_EQ(NMSimDropConnection("demo"), 0);
    // Until the state leaves 1 the connection still counts as up, and a message could go out at
    // once instead of waiting in the queue.
    ASSERT_TRUE(eventually([&] { return demo->state.load() != 1; }));
    for (const char *text : {"first", "second", "third"})
        send_html(*demo, alice, std::string("<HTML><BODY>") + text + "</BODY></HTML>");
    send_html(*demo, bob, "<HTML><BODY>for a closed window</BODY></HTML>");
    // bob's message was accepted while his window was open; closing it now means the queued
    // command must be dropped when it is run.
    close_window(bob);
    EXPECT_EQ(NMSimMessageCount("alice"), 0);

    uint64_t mark = host.mark();
    NMSimClearFaults();
    ASSERT_TRUE(wait_line(demo->id, -1,
                          line("infoConnSucceed", {{"medium", "GroupWise Messenger"}}), mark));
    ASSERT_TRUE(eventually([] { return NMSimMessageCount("alice") == 3; }));
    EXPECT_NE(last_message_to("alice").find("third"), std::string::npos);
    std::vector<std::string> sent;
    // The window number and colon at the start select alice's commands, leaving out those for
    // other windows.
    for (const std::string &c : commands())
        if (c.rfind(std::to_string(alice) + ":", 0) == 0) sent.push_back(c);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].find("first"), std::string::npos);
    EXPECT_NE(sent[1].find("second"), std::string::npos);
    EXPECT_NE(sent[2].find("third"), std::string::npos);
    EXPECT_EQ(NMSimMessageCount("bob"), 0);
}

} // namespace
} // namespace convtest
