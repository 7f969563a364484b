// The host's contact requests end to end: contacts added, moved, renamed and
// removed on two accounts that share the host's default section, with the
// effect looked for on the simulated server's folders; tooltips, toolbar
// buttons and the add-contact wizard.
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "engine/commands.h"
#include "engine/dialog_hooks.h"
#include "engine/queue_command.h"
#include "hostapi/host_api.h"
#include "requests/contact_wizard.h"
#include "simulator/nmsim_control.h"
#include "tests/support/server_state.h"

namespace convtest {
namespace {

// ann and ben list the same contacts; cara hides her presence from ann,
// hana hers from ben.
constexpr const char *kWorld = R"json({
  "server": { "organisation": "Ostrevan", "unit": "Users" },
  "users": [
    { "id": "ann", "password": "ann", "full_name": "Ann Abel",
      "contacts": ["cara", "eve", "fred", "gus", "hana"] },
    { "id": "ben", "password": "ben", "full_name": "Ben Bell",
      "contacts": ["cara", "eve", "fred", "gus", "hana"] },
    { "id": "cara", "full_name": "Cara Cole", "status": "available",
      "privacy": { "blocked": [{ "id": "cn=ann,ou=Users,o=Ostrevan", "name": "Ann" }] } },
    { "id": "hana", "full_name": "Hana Hill", "status": "available",
      "privacy": { "blocked": [{ "id": "cn=ben,ou=Users,o=Ostrevan", "name": "Ben" }] } },
    { "id": "dave", "full_name": "Dave Dunn", "status": "available" },
    { "id": "eve", "full_name": "Eve East", "status": "busy", "status_text": "In a meeting" },
    { "id": "fred", "full_name": "Fred Fox" },
    { "id": "gus", "full_name": "Gus Gray", "status": "away", "status_text": "miscWizName" }
  ]
})json";

// Where a user's server list holds a contact: its folder and display name.
struct Listed {
    std::string folder, display;
};

std::optional<Listed> on_server(const std::string &owner, const std::string &contact) {
    std::string text = gw_test::server_state_text();
    auto state = nlohmann::json::parse(text);
    for (const auto &user : state["users"]) {
        if (user["id"] != owner) continue;
        for (const auto &folder : user["folders"])
            for (const auto &c : folder["contacts"])
                if (c["id"] == contact)
                    return Listed{folder["name"].get<std::string>(),
                                  c["display_name"].get<std::string>()};
    }
    return std::nullopt;
}

class Contacts : public Conversations {
  protected:
    void SetUp() override {
        Conversations::SetUp();
        ASSERT_EQ(NMSimLoadWorld(kWorld), 0);
        gw::set_command_observer([this](int id, const std::string &command) {
            std::lock_guard<std::mutex> lock(mutex_);
            ran_.emplace_back(id, command);
        });
    }
    void TearDown() override {
        gw::set_command_observer({});
        gw::dialog_hooks() = gw::DialogHooks{};
        gw::reset_contact_wizard();
        Conversations::TearDown();
    }

    // Waits until the worker has run every command queued so far for `c`: a
    // marker queued behind them (a typing notice for no window, dropped).
    void drain(gw::Connection &c) {
        const std::string marker = "-1:" + std::to_string(++markers_) + "000000:isTyping";
        gw::queue_command(c, marker);
        ASSERT_TRUE(eventually([&] {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto &[id, command] : ran_)
                if (id == c.id && command == marker) return true;
            return false;
        }));
        settle();
    }
    size_t commands_for(int id, const std::string &prefix) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const auto &[conn, command] : ran_)
            if (conn == id && command.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    // Retries every second until the faults are cleared.
    static void retry_often(gw::AccountProfile &a) {
        a.reconnect_attempts = 1000;
        a.reconnect_seconds = 1;
    }
    // Logins fail from now on; `c` loses its session and waits to reconnect.
    void take_offline(gw::Connection &c) {
        ASSERT_EQ(NMSimFailNext("NMLogin", 53506, 100000), 0);
        ASSERT_EQ(NMSimDropConnection(c.user_name.c_str()), 0);
        ASSERT_TRUE(eventually([&] { return c.state.load() != 1; }));
    }
    void bring_online(gw::Connection &c) {
        uint64_t mark = host.mark();
        NMSimClearFaults();
        ASSERT_TRUE(wait_line(c.id, -1,
                              line("infoConnSucceed", {{"medium", "GroupWise Messenger"}}), mark));
        drain(c);
    }

    // ---- the host's requests ---------------------------------------------------
    static ContactListRecord contact_record(const char *name, const char *display = nullptr,
                                            const char *identity = nullptr) {
        auto rec = gw::make_record<ContactListRecord>();
        rec.medium = gw::medium_field();
        rec.name = const_cast<char *>(name);
        rec.display_name = const_cast<char *>(display);
        rec.identity = const_cast<char *>(identity);
        return rec;
    }
    void add(const char *name) {
        auto rec = contact_record(name, name);
        medium("medium_contactAdd", &rec);
    }
    void move(const char *name, const char *group) {
        auto rec = contact_record(name);
        GroupNode node{static_cast<int32_t>(sizeof(GroupNode)), const_cast<char *>(group), nullptr,
                       0};
        auto req = gw::make_record<ContactChangeRequest>();
        req.contact = &rec;
        req.group = group ? &node : nullptr;
        medium("medium_contactChange", &req);
    }
    void rename(const char *name, const char *display) {
        auto rec = contact_record(name, display);
        medium("contact_displayNameChange", &rec);
    }
    void remove(const char *name) {
        auto rec = contact_record(name);
        medium("medium_contactRemove", &rec);
    }

    static bool section_has(const std::string &name) {
        gw::RegistryLock lock;
        return gw::find_section_contact(name, std::nullopt) != nullptr;
    }

  private:
    std::mutex mutex_;
    std::vector<std::pair<int, std::string>> ran_;
    int markers_ = 0;
};

// Adding, then moving, renaming and removing in turn while ben is offline:
// after his login his server list ends up as ann's, which was online.
struct OfflineCase {
    int steps; // how many of add, move, rename, remove
    // A login attempt fails after the changes: ben's list is emptied, and his
    // login's synchronisation adds what the section holds once more.
    bool failed_attempt;
    std::optional<Listed> expected;
};

void PrintTo(const OfflineCase &c, std::ostream *os) {
    *os << c.steps << " steps" << (c.failed_attempt ? ", then a failed login" : "");
}

class OfflineChanges : public Contacts, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineChanges, ReachTheServerAfterLogin) {
    const OfflineCase &c = GetParam();
    gw::ConnectionPtr ann = connect("ann");
    gw::ConnectionPtr ben = connect("ben", retry_often);
    take_offline(*ben);

    add("dave");
    if (c.steps > 1) move("dave", "Work");
    if (c.steps > 2) rename("dave", "Davy");
    uint64_t mark = host.mark();
    if (c.steps > 3) remove("dave");
    if (c.failed_attempt) {
        ASSERT_TRUE(wait_line(ben->id, -1, line("infoErrorConn", {{"errcode", 53506}}), mark));
    }
    drain(*ann);
    std::optional<Listed> at_ann = on_server("ann", "dave");
    EXPECT_EQ(at_ann.has_value(), c.expected.has_value());
    EXPECT_FALSE(on_server("ben", "dave")) << "ben is offline";

    bring_online(*ben);
    std::optional<Listed> at_ben = on_server("ben", "dave");
    ASSERT_EQ(at_ben.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(at_ben->folder, c.expected->folder);
        EXPECT_EQ(at_ben->display, c.expected->display);
        EXPECT_EQ(at_ann->folder, c.expected->folder);
        EXPECT_EQ(at_ann->display, c.expected->display);
    }
    EXPECT_EQ(section_has("dave"), c.expected.has_value());
    EXPECT_TRUE(host.boxes().empty()) << host.boxes().front().text;
}

INSTANTIATE_TEST_SUITE_P(Steps, OfflineChanges,
                         ::testing::Values(OfflineCase{1, false, Listed{"Contacts", "Dave Dunn"}},
                                           OfflineCase{2, false, Listed{"Work", "Dave Dunn"}},
                                           OfflineCase{3, false, Listed{"Work", "Davy"}},
                                           OfflineCase{4, false, std::nullopt},
                                           OfflineCase{1, true, Listed{"Contacts", "Dave Dunn"}},
                                           OfflineCase{3, true, Listed{"Work", "Davy"}},
                                           OfflineCase{4, true, std::nullopt}));

// ben joins the registry after ann and is offline, so his (emptied) list is
// the first one walked: ann's server still gets every change.
TEST_F(Contacts, ChangesSkipAnAccountWhoseListLacksTheContact) {
    gw::ConnectionPtr ann = connect("ann");
    gw::ConnectionPtr ben = connect("ben", retry_often);
    take_offline(*ben);
    ASSERT_EQ(gw::connections().front()->id, ben->id);

    move("eve", "Work");
    rename("fred", "Freddy");
    remove("gus");
    drain(*ann);
    auto eve = on_server("ann", "eve");
    ASSERT_TRUE(eve);
    EXPECT_EQ(eve->folder, "Work");
    auto fred = on_server("ann", "fred");
    ASSERT_TRUE(fred);
    EXPECT_EQ(fred->display, "Freddy");
    EXPECT_FALSE(on_server("ann", "gus"));
    EXPECT_FALSE(section_has("gus"));
}

// The server names an added contact by its full name, not by the display
// name the user typed: a later rename still reaches it.
TEST_F(Contacts, RenameReachesAServerEntryOfAnotherName) {
    gw::ConnectionPtr ann = connect("ann");
    auto rec = contact_record("dave", "D. Dunn");
    medium("medium_contactAdd", &rec);
    drain(*ann);
    rename("dave", "Davy");
    drain(*ann);
    std::optional<Listed> at_ann = on_server("ann", "dave");
    ASSERT_TRUE(at_ann);
    EXPECT_EQ(at_ann->display, "Davy");
}

TEST_F(Contacts, AddingTwiceAddsOnce) {
    gw::ConnectionPtr ann = connect("ann");
    for (int i = 0; i < 2; ++i)
        add("dave");
    drain(*ann);
    EXPECT_EQ(commands_for(ann->id, "-4:"), 1u);
    EXPECT_TRUE(on_server("ann", "dave"));
    EXPECT_TRUE(section_has("dave"));
    EXPECT_TRUE(host.boxes().empty());
}

// The user id and display name of an added contact, with no account
// connected: only the section-wide entry and the host's update.
TEST_F(Contacts, AddedContactIsNamedByItsIdentity) {
    struct Case {
        const char *medium, *name, *display, *identity;
        const char *user_id; // nullptr: nothing is added
        const char *entry_identity;
    } cases[] = {
        {"NOVELL", "x", "John", "1:jsmith:John Smith", "jsmith", "1:jsmith:John Smith"},
        {"novell", "x", "C", "1:a:b:c", "a:b", "1:a:b:c"},
        {"NOVELL", "jdoe", nullptr, nullptr, "jdoe", "1:jdoe:jdoe"},
        {"NOVELL", "x", "X", "1:nocolon", nullptr, nullptr},
        {"NOVELL", "x", "X", "1", nullptr, nullptr},
        {"NOVELL", "x", "X", "1::y", nullptr, nullptr},
        {"NOVELL", nullptr, "X", nullptr, nullptr, nullptr},
        {"OTHER", "other", "X", nullptr, nullptr, nullptr},
        {nullptr, "nomedium", "X", nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identity ? c.identity : c.name ? c.name : "(none)");
        size_t before = gw::section_contacts().size();
        uint64_t mark = host.mark();
        auto rec = contact_record(c.name, c.display, c.identity);
        rec.medium = const_cast<char *>(c.medium);
        medium("medium_contactAdd", &rec);
        if (!c.user_id) {
            EXPECT_EQ(gw::section_contacts().size(), before);
            EXPECT_EQ(host.mark(), mark);
            continue;
        }
        auto update = host.last("contactlistUpdate");
        ASSERT_TRUE(update && update->seq > mark);
        EXPECT_EQ(update->str("name"), c.user_id);
        EXPECT_EQ(update->str("identity"), c.entry_identity);
        EXPECT_EQ(update->num("conn"), 0);
        EXPECT_EQ(update->num("level"), 10);
        gw::RegistryLock lock;
        gw::ContactEntry *entry = gw::find_section_contact(c.user_id, std::nullopt);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->group, std::optional<std::string>("root"));
        EXPECT_NE(entry->menu, nullptr);
    }
    // Once listed, a second add sends nothing.
    uint64_t mark = host.mark();
    auto again = contact_record("jdoe", "jdoe");
    medium("medium_contactAdd", &again);
    EXPECT_EQ(host.mark(), mark);
}

// Tooltips with ben connected first and ann second, so ann is walked first:
// cara shows herself online only to the second connection, hana only to
// the first.
TEST_F(Contacts, TooltipShowsTheFirstConnectionThatSeesTheContactOnline) {
    gw::ConnectionPtr ben = connect("ben");
    gw::ConnectionPtr ann = connect("ann");
    using Lines = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char *contact;
        int result;
        Lines lines; // label, value
    } cases[] = {
        {"cara", 1, {{"Username", "cara"}, {"Status", "Available"}}},
        {"hana", 1, {{"Username", "hana"}, {"Status", "Available"}}},
        {"eve", 1, {{"Username", "eve"}, {"Status", "Busy"}, {"Status Message", "In a meeting"}}},
        // A value that is a key of the translation table is shown translated.
        {"gus",
         1,
         {{"Username", "gus"}, {"Status", "Away"}, {"Status Message", gw::Lookup("miscWizName")}}},
        {"fred", 1, {{"Description", "Offline User"}}},
        {"nobody", 0, {}},
    };
    struct Seen {
        int calls = 0;
        Lines lines;
        void *user_data = nullptr;
    };
    plugin_callback_fn tooltip_set = [](int, int, char *event, void *record, void *user) -> int {
        auto *seen = static_cast<Seen *>(user);
        ++seen->calls;
        EXPECT_STREQ(event, "tooltip_set");
        for (auto *item = static_cast<TooltipItem *>(record); item; item = item->next) {
            EXPECT_STREQ(item->type, "text");
            seen->lines.emplace_back(item->label, item->value);
        }
        return 0;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contact);
        Seen seen;
        auto contact = contact_record(c.contact);
        auto req = gw::make_record<TooltipRequest>();
        req.contact = &contact;
        req.tooltip_set = tooltip_set;
        req.user_data = &seen;
        EXPECT_EQ(medium("contact_tooltipRequest", &req), c.result);
        EXPECT_EQ(seen.calls, c.result);
        EXPECT_EQ(seen.lines, c.lines);
        if (c.result) {
            EXPECT_EQ(req.user_data, nullptr);
        }
    }
}

TEST_F(Contacts, ToolbarButtons) {
    gw::ConnectionPtr ann = connect("ann");
    int listed = open_window(*ann, "eve");
    int unlisted = open_window(*ann, "dave");
    struct Case {
        int window;
        const char *action;
        const char *box;    // text key of the box shown, or nullptr
        bool group_request; // "contactlistAddGroupRequest" sent
    } cases[] = {
        {listed, "toolbar-add", "textErrorConExist", false},
        {unlisted, "toolbar-add", nullptr, true},
        {999999, "toolbar-add", nullptr, false},
        {unlisted, "Toolbar-Add", nullptr, false},
        {unlisted, "toolbar-info", "textErrorNoInfo", false},
        {unlisted, "toolbar-block", "textErrorNoBlock", false},
        {unlisted, "toolbar-other", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " in " + std::to_string(c.window));
        size_t boxes = host.boxes().size();
        size_t requests = host.count("contactlistAddGroupRequest");
        auto req = gw::make_record<ToolbarActionRequest>();
        req.connection_id = ann->id;
        req.window_id = c.window;
        req.action = const_cast<char *>(c.action);
        EXPECT_EQ(medium("medium_toolbarAction", &req), 0);
        ASSERT_EQ(host.boxes().size(), boxes + (c.box ? 1 : 0));
        if (c.box) {
            EXPECT_EQ(host.boxes().back().text, gw::Lookup(c.box));
            EXPECT_EQ(host.boxes().back().style, 0u);
        }
        EXPECT_EQ(host.count("contactlistAddGroupRequest"), requests + (c.group_request ? 1 : 0));
    }
    auto request = host.last("contactlistAddGroupRequest");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->str("name"), "dave");
    EXPECT_EQ(request->num("conn"), -1);
}

std::string g_typed; // what the page's name field holds, for the hook below

TEST_F(Contacts, WizardPageKeepsItsStateAndAsksBeforeLosingATypedName) {
    char medium_name[] = "novell", kind[] = "Contact", work[] = "Work", home[] = "Home";
    GroupNode second{16, home, nullptr, 0}, first{16, work, &second, 0};
    auto show = gw::make_record<ContactWizardRecord>();
    show.show = 1;
    show.medium = medium_name;
    show.page_kind = kind;
    show.groups = &first;
    auto finish_request = gw::make_record<ContactWizardRecord>();

    EXPECT_EQ(medium("medium_contactWizardFinishRequest", &finish_request), 0) << "no page yet";
    auto other_kind = show;
    other_kind.page_kind = const_cast<char *>("group");
    medium("medium_contactWizardShow", &other_kind);
    EXPECT_FALSE(gw::contact_wizard_state().exists);

    medium("medium_contactWizardShow", &show);
    gw::ContactWizardState state = gw::contact_wizard_state();
    EXPECT_TRUE(state.exists && state.shown);
    EXPECT_EQ(state.groups, (std::vector<std::string>{"Work", "Home"}));
    EXPECT_EQ(state.section, "root");
    EXPECT_EQ(std::string(show.page_name), gw::Lookup("miscWizName"));
    EXPECT_EQ(std::string(show.page_description), gw::Lookup("miscWizDesc"));

    // Hidden, the page keeps its groups.
    auto hide = show;
    hide.show = 0;
    medium("medium_contactWizardShow", &hide);
    state = gw::contact_wizard_state();
    EXPECT_TRUE(state.exists && !state.shown);
    EXPECT_EQ(state.groups.size(), 2u);

    // An empty name field lets the wizard finish without asking; a typed
    // name asks, and No keeps the wizard open.
    EXPECT_EQ(medium("medium_contactWizardFinishRequest", &finish_request), 1);
    gw::dialog_hooks().wizard_page_typed_name = [] { return g_typed; };
    g_typed = "";
    EXPECT_EQ(medium("medium_contactWizardFinishRequest", &finish_request), 1);
    g_typed = "dave";
    host.queue_box_answers({7, 6});
    EXPECT_EQ(medium("medium_contactWizardFinishRequest", &finish_request), 0);
    EXPECT_EQ(medium("medium_contactWizardFinishRequest", &finish_request), 1);
    ASSERT_EQ(host.boxes().size(), 2u);
    EXPECT_EQ(host.boxes().back().text, gw::Lookup("textNoticeConAddAbort"));
    EXPECT_EQ(host.boxes().back().style, 4u);

    auto other_medium = show;
    other_medium.medium = const_cast<char *>("OTHER");
    medium("medium_contactWizardFinish", &other_medium);
    EXPECT_TRUE(gw::contact_wizard_state().exists);
    medium("medium_contactWizardFinish", &show);
    EXPECT_FALSE(gw::contact_wizard_state().exists);
    EXPECT_EQ(medium("medium_contactWizardFinishRequest", &finish_request), 0);
}

} // namespace
} // namespace convtest
