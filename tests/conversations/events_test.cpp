// The service's events as the host sees them: unknown types, presence
// changes, messages that open or rebind windows, automatic replies, the
// session's own events, and participant changes.
#include <algorithm>
#include <string>

#include "conversation_fixture.h"
#include "engine/worker.h"
#include "events/event_callback.h"
#include "simulator/nmsim_control.h"

namespace convtest {
namespace {

// Presence lines carry the time: compared with it blanked out.
std::string without_time(const std::string &line) {
    // A time stamp is 24 characters between brackets, which puts the closing one at index 25:
    // "[Thu Jan  1 00:00:00 1970] Al is away." becomes "[T] Al is away." The length is checked
    // first, so short lines are not read past their end, and lines without a stamp come back
    // unchanged.
    if (line.size() > 26 && line[0] == '[' && line[25] == ']') return "[T" + line.substr(25);
    return line;
}

// Counts over the whole test so far, so callers take the number before a step and compare it with
// the number after.
size_t count_for_window(const TestHost &host, const char *event, int window) {
    size_t n = 0;
    for (const Call &c : host.calls(event))
        if (c.num("window") == window) ++n;
    return n;
}

TEST_F(Conversations, UnknownTypesPostALineAndIgnoredTypesNothing) {
    gw::ConnectionPtr demo = connect("demo");
    struct Case {
        // Some types carry a high word. It plays no part in what is shown: 0x80010000 + 111 is
        // reported as 111, and 0x00020000 + 105 is as silent as an ignored type without one.
        unsigned type;
        const char *line; // null: nothing is shown
    } cases[] = {
        {109, "Unknown callback type 109."},
        {110, "Unknown callback type 110."},
        {116, "Unknown callback type 116."},
        {100, "Unknown callback type 100."},
        {122, "Unknown callback type 122."},
        {0x80010000u + 111, "Unknown callback type 111."},
        {101, nullptr},
        {104, nullptr},
        {0x00020000u + 105, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The connection's own lines are those with window -1. The login has already posted some,
        // so the test looks at the growth.
        size_t before = lines(demo->id, -1).size();
        ASSERT_EQ(NMSimInjectEvent("demo", c.type, nullptr, "alice", 0, nullptr), 0);
        // For the silent types there is no call to wait for, so the events are given time to be
        // handled before the lines are counted.
        settle();
        auto now = lines(demo->id, -1);
        ASSERT_EQ(now.size(), before + (c.line ? 1 : 0));
        if (c.line) {
            EXPECT_EQ(now.back(), c.line);
        }
    }
}

// Type 109 posts a line on a live connection, as the test above shows, so an unchanged count means
// that the event was dropped.
TEST_F(Conversations, EventsOfAConnectionBeingTakenDownAreDropped) {
    gw::ConnectionPtr demo = connect("demo");
    size_t before = host.count("messageReceive");
    // No connection has this number. The callback still returns 0, as it does for a connection
    // that is being taken down.
    EXPECT_EQ(gw::service_event_callback(nullptr, 109, demo->id + 1000), 0);
    // The callback is called directly here, so the flags are certain to be set before the event
    // comes in.
    gw::change_flags(*demo, {.disconnect_requested = 1, .hold = 1});
    EXPECT_EQ(gw::service_event_callback(nullptr, 109, demo->id), 0);
    EXPECT_EQ(host.count("messageReceive"), before);
}

TEST_F(Conversations, PresenceChangesReachTheListAndTheLines) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    std::string alice = host.last("messageOpen")->str("title");
    // The rows are played in order on one contact and build on each other: "has returned" needs
    // the idle row before it, and "is online" needs the offline one.
    struct Case {
        int code;
        const char *text;
        const char *word;
        int level;
        std::string status_line; // time blanked
        // The private window is told of going offline and coming online, but not of busy, away or
        // idle.
        std::string window_line; // empty: none
    } cases[] = {
        {3, "", "busy", 5, "[T] " + alice + " is away.", ""},
        {4, "At lunch", "away", 5, "[T] " + alice + " is away: At lunch", ""},
        {5, "", "idle", 5, "[T] " + alice + " is idle: At lunch", ""}, // the text is kept
        {2, "", "online", 10, "[T] " + alice + " has returned.", "[T] " + alice + " is online."},
        {0, "", "offline", 0, "[T] " + alice + " went offline.", "[T] " + alice + " went offline."},
        {2, "", "online", 10, "[T] " + alice + " is online.", "[T] " + alice + " is online."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        uint64_t mark = host.mark();
        // Taken before the change, because a row without a window line is proved by an unchanged
        // count.
        size_t window_lines = lines(demo->id, window).size();
        ASSERT_EQ(NMSimPeerSetStatus("alice", c.code, c.text, nullptr), 0);
        // The filter on the name skips updates for other contacts, and the mark skips those of
        // earlier rows.
        auto update = wait(
            "contactlistUpdate", [&](const Call &u) { return u.str("name") == "alice"; }, mark);
        ASSERT_TRUE(update);
        EXPECT_EQ(update->str("status"), c.word);
        EXPECT_EQ(update->num("level"), c.level);
        EXPECT_EQ(update->num("conn"), demo->id);
        EXPECT_EQ(update->str("display2"), alice);
        EXPECT_TRUE(update->has("menu"));
        auto status_lines = lines(demo->id, -1);
        EXPECT_EQ(without_time(status_lines.back()), c.status_line);
        auto in_window = lines(demo->id, window);
        if (c.window_line.empty()) {
            EXPECT_EQ(in_window.size(), window_lines);
        } else {
            ASSERT_EQ(in_window.size(), window_lines + 1);
            EXPECT_EQ(without_time(in_window.back()), c.window_line);
        }
    }
    // The same code with an empty text: a change for an entry with a text
    // (which it keeps), none for an entry without one.
    ASSERT_EQ(NMSimPeerSetStatus("alice", 4, "Gone fishing", nullptr), 0);
    settle();
    uint64_t mark = host.mark();
    ASSERT_EQ(NMSimPeerSetStatus("alice", 4, "", nullptr), 0);
    ASSERT_TRUE(wait(
        "contactlistUpdate", [](const Call &u) { return u.str("name") == "alice"; }, mark));
    EXPECT_EQ(without_time(lines(demo->id, -1).back()), "[T] " + alice + " is away: Gone fishing");
    mark = host.mark();
    // Nothing differs from what the list already holds for her, neither the code nor the text, so
    // no update may reach the host.
    ASSERT_EQ(NMSimPeerSetStatus("carol", 3, "", nullptr), 0); // carol is busy already
    settle();
    // A sequence number at or below the mark belongs to a call made before the change; a later one
    // would be an update too many.
    for (const Call &u : host.calls("contactlistUpdate"))
        EXPECT_LE(u.seq, mark) << u.text;
}

// The account setting silences the connection's own lines, while the contact list is still updated
// and the open window still gets its line.
TEST_F(Conversations, WithoutPresenceLinesOnlyTheWindowHearsOfIt) {
    gw::ConnectionPtr demo =
        connect("demo", [](gw::AccountProfile &a) { a.show_presence_lines = 0; });
    int window = open_window(*demo, "alice");
    size_t status_lines = lines(demo->id, -1).size();
    uint64_t mark = host.mark();
    ASSERT_EQ(NMSimPeerSetStatus("alice", 0, "", nullptr), 0);
    ASSERT_TRUE(wait(
        "contactlistUpdate", [](const Call &u) { return u.str("name") == "alice"; }, mark));
    // The window is new and had no lines, so the single one is the notice about alice.
    ASSERT_EQ(lines(demo->id, window).size(), 1u);
    EXPECT_NE(lines(demo->id, window).back().find("went offline"), std::string::npos);
    EXPECT_EQ(lines(demo->id, -1).size(), status_lines);
}

TEST_F(Conversations, MessagesOpenOrRebindThePrivateWindow) {
    gw::ConnectionPtr demo = connect("demo");
    // A conference without a window opens the sender's window, incoming; the
    // next message of it goes to the same window.
    ASSERT_EQ(NMSimPeerSend("bob", "demo", "{\\rtf1 one}", nullptr), 0);
    auto first = wait_message(demo->id);
    ASSERT_TRUE(first);
    ASSERT_EQ(NMSimPeerSend("bob", "demo", "{\\rtf1 two}", nullptr), 0);
    // The search starts after the first message, which would otherwise be found again.
    auto second = wait_message(demo->id, first->seq);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->num("window"), first->num("window"));
    ASSERT_EQ(host.count("messageOpen"), 1u);
    EXPECT_EQ(host.last("messageOpen")->str("direction"), "incoming");
    EXPECT_EQ(host.count("messageStateSet"), 0u) << "not a secure conference";

    // alice's window is open with a conference of its own; a message from
    // her in another conference goes to it, and its menus are sent again.
    int window = open_window(*demo, "alice");
    // The menus were sent when the window opened, so the rebinding is seen as two more than this
    // number.
    size_t menus = count_for_window(host, "messageMenuAdd", window);
    uint64_t mark = host.mark();
    ASSERT_EQ(NMSimInjectEvent("demo", 108, nullptr, "alice", 0, "{\\rtf1 elsewhere}"), 0);
    auto moved = wait_message(demo->id, mark);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->num("window"), window);
    EXPECT_EQ(count_for_window(host, "messageMenuAdd", window), menus + 2);
    // One window for bob and one for alice; the message from the other conference opened none.
    EXPECT_EQ(host.count("messageOpen"), 2u);
    // The window follows the new conference: typing there reaches it.
    mark = host.mark();
    // Looked up after the message, so that it is the conference the window should now belong to.
    int conference = NMSimFindConference("demo", "alice");
    ASSERT_EQ(NMSimPeerTyping("alice", conference, 1), 0);
    auto typing = wait(
        "messageStateSet", [](const Call &c) { return c.str("state") == "typing_icon"; }, mark);
    ASSERT_TRUE(typing);
    EXPECT_EQ(typing->num("window"), window);
}

// The lock is set when a window opens. The test therefore needs a conference that turns secure
// while it has no window.
TEST_F(Conversations, SecureConferenceShowsTheLockWhenItsWindowOpens) {
    gw::ConnectionPtr demo = connect("demo");
    int conference = 0;
    // The plain message creates the conference and gives its number, which the later steps use.
    ASSERT_EQ(NMSimPeerSend("carol", "demo", "{\\rtf1 plain}", &conference), 0);
    auto first = wait_message(demo->id);
    ASSERT_TRUE(first);
    // With the window closed, the next message in the same conference has to open a new one, and
    // by then the conference is secure.
    close_window(static_cast<int>(first->num("window")));
    ASSERT_EQ(NMSimSetConferenceSecure(conference, 1), 0);
    uint64_t mark = host.mark();
    ASSERT_EQ(NMSimPeerSendInConference("carol", conference, "{\\rtf1 secret}"), 0);
    auto second = wait_message(demo->id, mark);
    ASSERT_TRUE(second);
    auto lock = host.last("messageStateSet");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->str("state"), "encrypted_icon");
    EXPECT_EQ(lock->str("value"), "on");
    // The lock belongs to the new window, the one in which the secret message is shown.
    EXPECT_EQ(lock->num("window"), second->num("window"));
}

TEST_F(Conversations, UnusableEventsAreDropped) {
    gw::ConnectionPtr demo = connect("demo");
    uint64_t mark = host.mark();
    // A source without a comma has no user id.
    ASSERT_EQ(NMSimInjectEvent("demo", 108, "cn=alice", "alice", 0, "{\\rtf1 x}"), 0);
    // An automatic reply with no window open.
    ASSERT_EQ(NMSimInjectEvent("demo", 121, nullptr, "bob", 0, "Bob is at lunch"), 0);
    // Both events should leave no trace, so there is nothing to wait for but the handling itself.
    settle();
    EXPECT_EQ(host.count("messageOpen"), 0u);
    for (const Call &c : host.calls("messageReceive"))
        EXPECT_LE(c.seq, mark) << c.text;
}

TEST_F(Conversations, AutomaticReplyIsShownInTheOpenWindow) {
    gw::ConnectionPtr demo = connect("demo");
    // The open window is what makes the difference from the test above, where the same kind of
    // reply is dropped.
    int window = open_window(*demo, "bob");
    // The reply line names bob by his display name, and the window's title supplies it.
    std::string bob = host.last("messageOpen")->str("title");
    send_html(*demo, window, "<HTML><BODY>lunch?</BODY></HTML>");
    EXPECT_TRUE(
        wait_line(demo->id, window,
                  line("infoAutoResponse", {{"username", bob}, {"msg", "Bob is at lunch"}})));
}

TEST_F(Conversations, SessionEventsDecideWhatTheWorkerDoesNext) {
    // A lost connection is followed by a new login if the account asks for it. A login elsewhere
    // is not, even with reconnect on, as the two sessions would otherwise keep pushing each other
    // out.
    struct Case {
        const char *name;
        int reconnect;
        bool elsewhere; // 114 instead of a dropped connection
        const char *line;
        bool reconnects;
    } cases[] = {
        {"lost, reconnect", 1, false, "infoDisconnected", true},
        {"lost, no reconnect", 0, false, "infoDisconnected", false},
        {"logged in elsewhere", 1, true, "infoLoggedoffOtherAcct", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw::ConnectionPtr demo = connect("demo", [&](gw::AccountProfile &a) {
            a.reconnect = c.reconnect;
            a.reconnect_attempts = 3;
        });
        // The login was announced with the server's name.
        EXPECT_TRUE(
            wait_line(demo->id, -1, line("infoConnecting", {{"servername", "sim.example"}})));
        // Set after the first login, so that a success line found later must come from a second
        // one.
        uint64_t mark = host.mark();
        if (c.elsewhere)
            ASSERT_EQ(NMSimInjectEvent("demo", 114, nullptr, nullptr, 0, nullptr), 0);
        else
            ASSERT_EQ(NMSimDropConnection("demo"), 0);
        ASSERT_TRUE(wait_line(demo->id, -1, line(c.line), mark));
        // Its online contacts went offline in the host.
        EXPECT_TRUE(wait(
            "contactlistUpdate", [](const Call &u) { return u.str("status") == "offline"; }, mark));
        std::string succeeded = line("infoConnSucceed", {{"medium", "GroupWise Messenger"}});
        if (c.reconnects) {
            EXPECT_TRUE(wait_line(demo->id, -1, succeeded, mark));
        } else {
            // State -1 with the hold set is where the worker comes to rest: it stays logged out
            // until someone lifts the hold.
            ASSERT_TRUE(eventually([&] { return demo->state.load() == -1; }));
            EXPECT_EQ(demo->hold.load(), 1);
            auto all = lines(demo->id, -1);
            // The lines are counted from the start of the connection, so the one success is the
            // first login and there was no other.
            EXPECT_EQ(std::count(all.begin(), all.end(), succeeded), 1);
        }
        // Each case needs a fresh login of the same account with other settings, so the old
        // connection is removed completely.
        gw::request_removal(*demo);
        ASSERT_TRUE(eventually([] { return gw::connections_empty(); }));
    }
}

TEST_F(Conversations, WindowsAreTitledByTheContactList) {
    gw::ConnectionPtr demo = connect("demo");
    // A contact on the list is titled by the display name, someone not on it by the user id that
    // was asked for.
    struct Case {
        const char *name;
        const char *title; // null: the contact's display name from the list
        int on_list;
    } cases[] = {{"alice", nullptr, 1}, {"stranger", "stranger", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t mark = host.mark();
        open_window(*demo, c.name);
        auto open = wait("messageOpen", {}, mark);
        ASSERT_TRUE(open);
        if (c.title) {
            EXPECT_EQ(open->str("title"), c.title);
        } else {
            // The list's own name for alice is not repeated here; it is enough that the title is
            // not her user id.
            EXPECT_NE(open->str("title"), c.name);
        }
        EXPECT_EQ(open->str("name"), open->str("title"));
        EXPECT_EQ(open->num("options.on_list"), c.on_list);
        EXPECT_EQ(open->str("options.own_name"), "Demo User");
    }

    // A second request for alice finds her window: no new window, a fresh
    // conference, the two menu entries once more.
    int window = open_window(*demo, "alice");
    size_t menus = count_for_window(host, "messageMenuAdd", window);
    // Counted just before the second request, so that the one new conference can be told from the
    // earlier ones.
    int created = NMSimCallCount("NMCreateConference");
    EXPECT_EQ(open_window(*demo, "alice"), window);
    // The two are those of alice and the stranger from the cases above, so the repeated request
    // opened nothing.
    EXPECT_EQ(host.count("messageOpen"), 2u);
    EXPECT_EQ(NMSimCallCount("NMCreateConference"), created + 1);
    EXPECT_EQ(count_for_window(host, "messageMenuAdd", window), menus + 2);
    EXPECT_EQ(count_for_window(host, "editEventRegister", window), 2u);
    auto menu = host.last("messageMenuAdd");
    EXPECT_EQ(menu->num("position"), 1);
    EXPECT_EQ(menu->str("label"), "Actions");
    EXPECT_EQ(menu->num("menu.target.kind"), 2);
    EXPECT_EQ(menu->num("menu.target.conn"), demo->id);
}

TEST_F(Conversations, ParticipantEventsOfPrivateWindows) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    std::string alice = host.last("messageOpen")->str("title");
    // The injected events must name the conference this window belongs to, or they would not be
    // about this window.
    int conference = NMSimFindConference("demo", "alice");
    ASSERT_GT(conference, 0);

    // Invitations and refusals of others are told, not listed.
    uint64_t mark = host.mark();
    ASSERT_EQ(NMSimInjectEvent("demo", 118, nullptr, "bob", conference, nullptr), 0);
    ASSERT_EQ(NMSimInjectEvent("demo", 119, nullptr, "bob", conference, nullptr), 0);
    EXPECT_TRUE(
        wait_line(demo->id, window, line("infoChatInvited", {{"username", "Bob Baker"}}), mark));
    EXPECT_TRUE(
        wait_line(demo->id, window, line("infoChatDecline", {{"username", "Bob Baker"}}), mark));
    // Someone invited is not yet a participant, and someone who declined never becomes one, so
    // neither is put on the list.
    EXPECT_EQ(host.count("messageNicklistAdd"), 0u);

    // The partner himself "joining" makes a group window that lists only him.
    mark = host.mark();
    ASSERT_EQ(NMSimInjectEvent("demo", 106, nullptr, "alice", conference, nullptr), 0);
    auto morph = wait("messageMorph", {}, mark);
    ASSERT_TRUE(morph);
    // The host answers the morph with the number of the group window, and the lines that follow
    // are looked for there.
    int group = static_cast<int>(morph->answer);
    settle();
    EXPECT_EQ(host.count("messageNicklistAdd"), 1u);
    EXPECT_EQ(host.last("messageNicklistAdd")->str("id"), "alice");
    // The group window starts empty: the two lines about bob stay with the private window, and
    // only the join is shown here.
    EXPECT_EQ(lines(demo->id, group),
              (std::vector<std::string>{line("infoChatJoin", {{"username", alice}})}));

    // Events about someone already in the conversation change nothing.
    mark = host.mark();
    ASSERT_EQ(NMSimInjectEvent("demo", 106, nullptr, "alice", conference, nullptr), 0);
    ASSERT_EQ(NMSimInjectEvent("demo", 118, nullptr, "alice", conference, nullptr), 0);
    settle();
    // All calls of the host are checked, whatever their name, so a repeated join or invitation may
    // not cause even a menu or a state change.
    for (const Call &c : host.calls())
        EXPECT_LE(c.seq, mark) << c.text;
}

} // namespace
} // namespace convtest
