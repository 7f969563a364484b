// The reference host's model of the medium and its terminal text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gwhost_commands.h"
#include "host/host_model.h"
#include "host/terminal_text.h"

namespace {

using gw::gwhost::HostModel;
using gw::gwhost::ViewLine;

// Tests the two parts behind the host's display without loading a plug-in: the conversion of
// message HTML to terminal text, and the model that turns requests into contacts, windows and
// lines. The model tests go through Fixture, which hands hand-built records straight to
// HostModel::observe and collects the lines the model emits through its callback. Calls build on
// each other within a test, since contacts and window numbers live in the model.
TEST(TerminalText, HtmlOfThePlugin) {
    // Styled output restates the whole style at each tag instead of adding to it. In the second
    // row "<i>" gives 0;3, "<u>" inside it 0;3;4, "</u>" goes back to 0;3 and "</i>" to 0; one
    // more reset closes the text. A null styled entry skips that check.
    const struct {
        const char *html;
        const char *plain;
        const char *styled;
    } cases[] = {
        {"Hi &amp; <b>bye</b>", "Hi & bye", "Hi & \x1b[0;1mbye\x1b[0m\x1b[0m"},
        {"<i>a<u>b</u></i>c", "abc", "\x1b[0;3ma\x1b[0;3;4mb\x1b[0;3m\x1b[0mc\x1b[0m"},
        {"<font color=\"#FF0000\">red</font>", "red", "\x1b[0;31mred\x1b[0m\x1b[0m"},
        {"one<br>two<br/>&lt;3&gt; &#233;", "one\ntwo\n<3> \xc3\xa9", nullptr},
        {"<img src=\"x.png\" alt=\":-)\"> 5 < 6 &bogus;", ":-) 5 < 6 &bogus;", nullptr},
        {"unclosed <b", "unclosed <b", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gw::gwhost::terminal_text(c.html, false), c.plain) << c.html;
        if (c.styled) {
            EXPECT_EQ(gw::gwhost::terminal_text(c.html, true), c.styled) << c.html;
        }
    }
}

struct Fixture {
    std::vector<ViewLine> shown;
    // The callback captures this, so a Fixture must stay where it was built; a copy would still
    // add its lines to the first object.
    HostModel model{[this](const ViewLine &l) { shown.push_back(l); }};

    // Only the event name is set in the Call, so the model has to take everything else from the
    // record. An empty result means that the model has no answer of its own.
    std::optional<int> feed(const char *event, void *record) {
        gw::testing::Call call;
        call.event = event;
        return model.observe(call, record);
    }
    void contact(const char *event, const char *name, const char *display, const char *status,
                 std::vector<const char *> groups) {
        // Sized once before linking, because the nodes point at each other and growing the vector
        // would leave those pointers dangling. The list and the record last only until feed
        // returns.
        std::vector<GroupNode> nodes(groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            nodes[i].name = const_cast<char *>(groups[i]);
            nodes[i].next = i + 1 < groups.size() ? &nodes[i + 1] : nullptr;
        }
        ContactListRecord r{};
        r.record_size = sizeof r;
        r.connection_id = 0;
        r.name = const_cast<char *>(name);
        r.display_name = const_cast<char *>(display);
        r.status = const_cast<char *>(status);
        r.groups = nodes.empty() ? nullptr : nodes.data();
        feed(event, &r);
    }
};

// Alice is first added without a group and then updated with "Work", so she is expected in both
// places with the newer status. Bob stays under "Friends" after an update that names no group.
// Dave's removal leaves "Work" standing because Alice is still in it.
TEST(HostModel, ContactTreeFollowsAddsUpdatesAndRemoves) {
    Fixture f;
    f.contact("contactlistAdd", "alice", "Alice Archer", nullptr, {});
    f.contact("contactlistUpdate", "alice", "Alice Archer", "online", {"Work"});
    f.contact("contactlistAdd", "bob", "Bob Baker", "away", {"Friends"});
    f.contact("contactlistAdd", "dave", "Dave Dunn", "offline", {"Work"});
    // The offline updates at stop carry no display name: no group is implied.
    f.contact("contactlistUpdate", "bob", nullptr, "offline", {});
    f.contact("contactlistRemove", "dave", nullptr, nullptr, {"Work"});
    std::vector<std::string> expected = {"Contacts",   "  Alice Archer (alice)  online",
                                         "  Friends/", "    Bob Baker (bob)  offline",
                                         "  Work/",    "    Alice Archer (alice)  online"};
    EXPECT_EQ(gw::gwhost::contact_tree(f.model.contacts(), {}), expected);
}

TEST(HostModel, WindowsKeepTheirNumberThroughAMorphAndGetTheirLines) {
    Fixture f;
    char name[] = "Alice Archer", group[] = "Group Conversation", unique[] = "Group Conversation 7";
    char direction[] = "incoming";
    WindowRecord open{};
    open.record_size = sizeof open;
    open.name = name;
    open.title = name;
    open.direction = direction;
    EXPECT_EQ(f.feed("messageOpen", &open), 1);
    EXPECT_EQ(f.feed("messageOpen", &open), 2);

    // The old window is named by its number alone and the new one carries the names. The answer is
    // 1 again, where TestHost by itself would hand out a new number.
    WindowRecord from{}, to{};
    from.window_id = 1;
    to.name = group;
    to.title = group;
    to.unique_name = unique;
    MorphRecord morph{};
    morph.from = &from;
    morph.to = &to;
    EXPECT_EQ(f.feed("messageMorph", &morph), 1);
    ASSERT_TRUE(f.model.window(1));
    EXPECT_TRUE(f.model.window(1)->group);

    // A message for the group window by its unique name, one for a window
    // the host does not know (it goes to the status window), an info line.
    char type[] = "incoming_privateMessage", info[] = "information_standard", text[] = "<b>hi</b>";
    char carol[] = "Carol Clark";
    MessageRecord m{};
    m.record_size = sizeof m;
    m.name = carol;
    m.type = type;
    m.text = text;
    m.window_name = unique;
    f.feed("messageReceive", &m);
    // Without a window name the number decides, and 9 was never opened.
    m.window_name = nullptr;
    m.window_id = 9;
    f.feed("messageReceive", &m);
    m.name = nullptr;
    m.type = info;
    m.window_id = 2;
    f.feed("messageReceive", &m);
    // Two opens, one morph and three messages give one line each, so index 2 is the morph and 3 to
    // 5 are the messages.
    ASSERT_EQ(f.shown.size(), 6u);
    EXPECT_EQ(f.shown[2].label, "#1 Group Conversation");
    EXPECT_EQ(f.shown[3].label, "#1 Group Conversation");
    EXPECT_EQ(f.shown[3].html, "<b>Carol Clark:</b> <b>hi</b>");
    EXPECT_EQ(f.shown[4].window, -1);
    EXPECT_EQ(f.shown[5].label, "#2 Alice Archer");
    // With no sender and an information type, the text stands alone, without the bold name put
    // before it above.
    EXPECT_EQ(f.shown[5].html, "<b>hi</b>");
}

} // namespace
