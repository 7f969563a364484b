// Conferences: invitations joined at once or after asking, private windows
// that become group windows and fall back, participants leaving.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "simulator/nmsim_control.h"
#include "ui/conference_invite.h"

namespace convtest {
namespace {

// The prompts in the order they were raised. The presenter set by a test is a plain function, so
// it records into a global, which TearDown empties.
std::vector<gw::ConferenceInvitePrompt> g_prompts;
void record_prompt(const gw::ConferenceInvitePrompt &p) { g_prompts.push_back(p); }

// Copies the text with its terminating null into malloc memory, as the data of an event passed to
// call_main. The tests do not free it afterwards.
char *heap(const std::string &s) {
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Lists "nick/id" for a window from the whole call log, in the order of the calls. Callers that do
// not care about the order sort the result themselves.
std::vector<std::string> nicks(const TestHost &host, const char *event, int window) {
    std::vector<std::string> out;
    for (const Call &c : host.calls(event))
        if (c.num("window") == window) out.push_back(c.str("nick") + "/" + c.str("id"));
    return out;
}

// Joins participants and invitees into one string, so a name that is not found is in neither list.
std::string members(int conference) {
    char participants[512] = {}, invitees[512] = {};
    NMSimConferenceMembers(conference, participants, sizeof participants, invitees,
                           sizeof invitees);
    return std::string(participants) + " | " + invitees;
}

class Conferences : public Conversations {
  protected:
    void TearDown() override {
        // The presenter goes first, so that nothing can be recorded after the list is cleared.
        gw::set_conference_invite_presenter(nullptr);
        g_prompts.clear();
        Conversations::TearDown();
    }
    // The group window the last "messageOpen" opened.
    Call group_open() {
        // Only group windows carry a unique name, which tells their "messageOpen" from that of a
        // private window. Without such a call the test fails but goes on with an empty Call, so
        // the missing value is not dereferenced.
        auto open = wait("messageOpen", [](const Call &c) { return c.has("unique"); });
        EXPECT_TRUE(open);
        return open ? *open : Call{};
    }
};

// With the setting on, the invitation is accepted without a presenter or an echo. Dave is offline
// and therefore appears only in the "infoChatInvited" line, not in the list of participants.
TEST_F(Conferences, AlwaysAcceptJoinsAtOnceWithoutListingTheUser) {
    gw::ConnectionPtr demo =
        connect("demo", [](gw::AccountProfile &a) { a.always_accept_conf = 1; });
    // bob opens a conference with carol and invites dave (offline), then demo.
    int conference = 0;
    // Passing 0 starts a new conference and returns its handle, which the second call uses to
    // invite demo into the same one.
    ASSERT_EQ(NMSimPeerInvite("bob", "dave", 0, "carol", &conference), 0);
    ASSERT_EQ(NMSimPeerInvite("bob", "demo", conference, nullptr, nullptr), 0);

    Call open = group_open();
    // The host answers "messageOpen" with the id of the new window, by which the later calls are
    // matched.
    int window = static_cast<int>(open.answer);
    EXPECT_EQ(open.str("name"), "Group Conversation");
    EXPECT_EQ(open.str("title"), "Group Conversation");
    EXPECT_EQ(open.str("direction"), "incoming");
    // rfind with position 0 tests for a prefix; what follows the prefix is left open.
    EXPECT_EQ(open.str("unique").rfind("Group Conversation ", 0), 0u) << open.str("unique");
    EXPECT_EQ(open.num("options.on_list"), 0);
    EXPECT_TRUE(wait_line(demo->id, window, line("infoChatInvited", {{"username", "Dave Dunn"}})));
    // Sorted, because the order in which the two were listed is not part of the check. Demo is
    // missing here although it is a member, as checked further down.
    auto list = nicks(host, "messageNicklistAdd", window);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"Bob Baker/bob", "Carol Clark/carol"}));
    for (const Call &c : host.calls("messageNicklistAdd")) {
        EXPECT_EQ(c.str("window_name"), open.str("unique"));
        EXPECT_EQ(c.str("group"), "Participants");
    }
    // A group window registers only the start of typing.
    size_t registrations = 0;
    for (const Call &c : host.calls("editEventRegister"))
        if (c.num("window") == window) ++registrations;
    EXPECT_EQ(registrations, 1u);
    EXPECT_NE(members(conference).find("demo"), std::string::npos);

    // Messages of the conference go to the group window, named by its unique name.
    uint64_t mark = host.mark();
    ASSERT_EQ(NMSimPeerSendInConference("carol", conference, "{\\rtf1\\ansi Hi \\b all\\b0 }"), 0);
    auto msg = wait_message(demo->id, mark);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->num("window"), window);
    EXPECT_EQ(msg->str("window_name"), open.str("unique"));
    EXPECT_EQ(msg->str("text"), "Hi <b>all</b>");
    EXPECT_EQ(gw::pending_invitation_count(), 0u);
}

// An invitation travels as an echo: the plug-in sends it to itself through the host, the host
// hands it back when pumped, and only then does the presenter see a prompt. Accepting or declining
// takes the ids of that prompt and works once.
TEST_F(Conferences, AskingTheUserActsOnlyOnPendingInvitations) {
    gw::ConnectionPtr demo = connect("demo");
    gw::set_conference_invite_presenter(record_prompt);
    int first = 0, second = 0;
    ASSERT_EQ(NMSimPeerInvite("bob", "demo", 0, "carol", &first), 0);
    // Waiting here before carol invites fixes the order, so the first echo is bob's and the second
    // carol's.
    ASSERT_TRUE(wait_for_echoes(1));
    ASSERT_EQ(NMSimPeerInvite("carol", "demo", 0, nullptr, &second), 0);
    ASSERT_TRUE(wait_for_echoes(2));
    std::vector<std::string> sent = echoes();
    ASSERT_EQ(sent.size(), 2u);
    std::string bob_echo = sent[0];
    // "<connection id>:<inviter, escaped>:<handle>", for this plug-in itself
    std::string prefix = std::to_string(demo->id) + ":" + gw::escape_field("Bob Baker") + ":";
    EXPECT_EQ(bob_echo.rfind(prefix, 0), 0u) << bob_echo;
    EXPECT_EQ(host.last("pluginExternalSend")->str("event"), "echo_openConferenceAsk");
    // What remains after the prefix is the handle alone, which is used below to build echoes that
    // match only in part.
    std::string bob_handle = bob_echo.substr(prefix.size());

    // Forged: a handle nobody raised, a connection that is not there.
    auto echo = [&](const std::string &text) {
        host.call_main("echo_openConferenceAsk", heap(text));
    };
    echo(prefix + std::to_string(std::stoll(bob_handle) + 8));
    // A real handle under an unknown connection has to be refused too, so both parts must match a
    // pending invitation.
    echo("999:bob:" + bob_handle);
    // The two real echoes are still waiting in the host, so any prompt at this point would come
    // from a forged one.
    EXPECT_TRUE(g_prompts.empty());

    // The host hands the two real ones back on its own thread.
    EXPECT_EQ(host.pump(), 2u);
    ASSERT_EQ(g_prompts.size(), 2u);
    // The ids leave out the inviter's name: just the connection and the handle, joined by a colon.
    EXPECT_EQ(g_prompts[0].ids, std::to_string(demo->id) + ":" + bob_handle);
    EXPECT_EQ(g_prompts[0].text, gw::FormatText("miscInvite", {{"username", "Bob Baker"}}));
    // Showing a prompt settles nothing; both invitations stay pending until they are answered.
    EXPECT_EQ(gw::pending_invitation_count(), 2u);

    // Accepting joins bob's conference; the same echo afterwards is stale.
    uint64_t mark = host.mark();
    gw::accept_conference_invitation(g_prompts[0].ids.c_str(), false);
    auto open = wait(
        "messageOpen", [](const Call &c) { return c.has("unique"); }, mark);
    ASSERT_TRUE(open);
    EXPECT_NE(members(first).find("demo"), std::string::npos);
    // The invitation is no longer pending, so the repeated echo raises no third prompt and the
    // repeated acceptance opens no second window.
    echo(bob_echo);
    gw::accept_conference_invitation(g_prompts[0].ids.c_str(), false);
    EXPECT_EQ(g_prompts.size(), 2u);
    EXPECT_EQ(host.count("messageOpen"), 1u);

    // Declining carol's leaves demo out of it; the setting is kept as it was.
    gw::decline_conference_invitation(g_prompts[1].ids.c_str());
    // Both lists are searched, so declining has to remove demo from the invitees and not merely
    // keep it from joining.
    EXPECT_EQ(members(second).find("demo"), std::string::npos) << members(second);
    EXPECT_EQ(gw::profile_snapshot(*demo->profile).always_accept_conf, 0);
    EXPECT_EQ(gw::pending_invitation_count(), 0u);
}

// No presenter is set and the host is not pumped, so the invitation stays open until the
// connection is removed.
TEST_F(Conferences, UnansweredInvitationIsReleasedWhenTheConnectionGoes) {
    gw::ConnectionPtr demo = connect("demo");
    ASSERT_EQ(NMSimPeerInvite("bob", "demo", 0, nullptr, nullptr), 0);
    ASSERT_TRUE(wait_for_echoes(1));
    EXPECT_EQ(gw::pending_invitation_count(), 1u);
    gw::request_removal(*demo);
    // Removal is only requested, so the test waits for the registry to empty before it checks that
    // the pending entry and the conference handle are gone.
    ASSERT_TRUE(eventually([] { return gw::connections_empty(); }));
    EXPECT_EQ(gw::pending_invitation_count(), 0u);
    EXPECT_EQ(NMSimLiveHandlesOfKind(NMSIM_HANDLE_CONFERENCE), 0);
}

TEST_F(Conferences, PrivateWindowBecomesGroupWhenAThirdJoinsAndFallsBack) {
    gw::ConnectionPtr demo = connect("demo");
    int window = open_window(*demo, "alice");
    // Kept for later: the title must come back when the window is private again, and the options
    // of the morph are compared with those of this call.
    std::string alice_title = host.last("messageOpen")->str("title");
    long long open_options = host.last("messageOpen")->num("options");
    send_html(*demo, window, "<HTML><BODY>Hi Alice</BODY></HTML>");
    // The message has to reach alice before time is advanced, because her typing and reply follow
    // from it.
    ASSERT_TRUE(eventually([] { return NMSimMessageCount("alice") == 1; }));
    // alice types and replies; carol joins 1500 ms after the reply.
    advance(300);
    advance(700);
    ASSERT_TRUE(wait_message(demo->id));
    // Set after the reply and before carol joins, so the morph found below belongs to her arrival.
    uint64_t mark = host.mark();
    advance(1500);
    auto morph = wait("messageMorph", {}, mark);
    ASSERT_TRUE(morph);
    EXPECT_EQ(morph->num("from.window"), window);
    EXPECT_FALSE(morph->has("from.options"));
    EXPECT_EQ(morph->str("to.name"), "Group Conversation");
    EXPECT_EQ(morph->str("to.title"), "Group Conversation");
    EXPECT_EQ(morph->str("to.direction"), "outgoing");
    std::string unique = morph->str("to.unique");
    EXPECT_EQ(unique.rfind("Group Conversation ", 0), 0u);
    EXPECT_EQ(morph->num("to.options"), open_options + 4) << "the morph form of the options";
    // The answer to "messageMorph" is the window id to use from here on, as the host may give the
    // changed window a new one.
    int group = static_cast<int>(morph->answer);

    // The partner and the newcomer are listed; both join lines in the new window.
    EXPECT_EQ(nicks(host, "messageNicklistAdd", group),
              (std::vector<std::string>{alice_title + "/alice", "Carol Clark/carol"}));
    // These entries still go by the private window's name, unlike the messages further down, which
    // use the unique name.
    for (const Call &c : host.calls("messageNicklistAdd"))
        EXPECT_EQ(c.str("window_name"), "alice");
    EXPECT_TRUE(wait_line(demo->id, group, line("infoChatJoin", {{"username", alice_title}})));
    EXPECT_TRUE(wait_line(demo->id, group, line("infoChatJoin", {{"username", "Carol Clark"}})));
    // The window's menus follow its new title.
    auto menus = wait("messageMenuAdd", [&](const Call &c) { return c.num("window") == group; });
    ASSERT_TRUE(menus);
    EXPECT_EQ(menus->str("title"), "Group Conversation");

    // carol's reply lands in the group window.
    mark = host.mark();
    advance(1000);
    auto reply = wait_message(demo->id, mark);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->num("window"), group);
    EXPECT_EQ(reply->str("window_name"), unique);

    // carol leaves: back to a private window with alice.
    mark = host.mark();
    advance(5000);
    auto back = wait("messageMorph", {}, mark);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->num("from.window"), group);
    // The window being left is now a group, so this time the call must name its unique name as
    // well.
    EXPECT_EQ(back->str("from.unique"), unique);
    EXPECT_EQ(back->str("to.name"), "alice");
    EXPECT_EQ(back->str("to.title"), alice_title);
    EXPECT_EQ(back->num("to.options.on_list"), 1);
    // The line about carol leaving is expected under the group's id, not under the id that the
    // second morph returns.
    EXPECT_TRUE(wait_line(demo->id, group, line("infoChatLeave", {{"username", "Carol Clark"}})));
    int private_again = static_cast<int>(back->answer);
    // Private again: alice's messages come without a unique window name.
    mark = host.mark();
    ASSERT_EQ(NMSimPeerSend("alice", "demo", "{\\rtf1\\ansi still here}", nullptr), 0);
    auto after = wait_message(demo->id, mark);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->num("window"), private_again);
    // The absence of the name is what shows that the conversation is treated as private again.
    EXPECT_FALSE(after->has("window_name"));
}

TEST_F(Conferences, LeavingKeepsGroupsOfThreeAndEmptiesTheLast) {
    gw::ConnectionPtr demo =
        connect("demo", [](gw::AccountProfile &a) { a.always_accept_conf = 1; });
    // A conference that bob opens with demo, and who then leaves it. A null list means bob is the
    // only other participant.
    struct Case {
        const char *with; // the others in the conference besides bob
        const char *leaver;
        bool empty_after;
    } cases[] = {
        {"carol,alice", "alice", false}, // three others: stays a group without alice
        {nullptr, "bob", true},          // the only other one: the window empties
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leaver);
        // Taken anew for each case, so the second case does not find the window opened by the
        // first.
        uint64_t mark = host.mark();
        int conference = 0;
        ASSERT_EQ(NMSimPeerInvite("bob", "demo", 0, c.with, &conference), 0);
        auto open = wait(
            "messageOpen", [](const Call &o) { return o.has("unique"); }, mark);
        ASSERT_TRUE(open);
        int window = static_cast<int>(open->answer);
        // Bob is counted in: "carol,alice" makes three others, no list makes one.
        size_t others = c.with ? 3 : 1;
        // Everyone must be listed before somebody leaves, or the removal could overtake an
        // addition.
        ASSERT_TRUE(
            eventually([&] { return nicks(host, "messageNicklistAdd", window).size() == others; }));
        // Calls still outstanding from the joining are let through before the mark is taken, so
        // only the effects of leaving come after it.
        settle();
        mark = host.mark();
        ASSERT_EQ(NMSimPeerLeave(c.leaver, conference), 0);
        auto removed = wait("messageNicklistRemove", {}, mark);
        ASSERT_TRUE(removed);
        EXPECT_EQ(removed->num("window"), window);
        EXPECT_EQ(removed->str("id"), c.leaver);
        EXPECT_EQ(removed->str("window_name"), open->str("unique"));
        // The displayed name is taken from the removal itself, since the table holds just the id
        // of the leaver.
        std::string leaver_shown = removed->str("nick");
        EXPECT_TRUE(
            wait_line(demo->id, window, line("infoChatLeave", {{"username", leaver_shown}})));
        // One case expects no "infoChatEmpty" line, and that can be judged only once a late line
        // has had time to arrive.
        settle();
        auto all = lines(demo->id, window);
        bool empty = std::find(all.begin(), all.end(), line("infoChatEmpty")) != all.end();
        EXPECT_EQ(empty, c.empty_after);
        // Counts the whole test, so neither going from three others to two nor losing the last one
        // may turn the group into a private window.
        EXPECT_EQ(host.count("messageMorph"), 0u) << "the window stays a group window";
    }
}

} // namespace
} // namespace convtest
