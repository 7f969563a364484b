// The privacy page against the simulated service: the worker reads the lists
// and hands them to the page's thread, and every move, removal and addition
// the user makes on the page reaches the server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "dialog_fixture.h"
#include "engine/commands.h"
#include "engine/dialog_hooks.h"
#include "engine/engine.h"
#include "engine/queue_command.h"
#include "simulator/nmsim_control.h"
#include "tests/support/server_state.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"
#include "ui/privacy_page.h"

namespace {

constexpr const char *kWorld = R"json({
  "server": { "organisation": "Ostrevan", "unit": "Users" },
  "users": [
    { "id": "demo", "password": "demo", "full_name": "Demo User",
      "contacts": ["alice", "bob", "carol", "zoe"],
      "privacy": { "default_deny": false, "may_modify": MAY,
                   "allowed": [{"id": "cn=alice,ou=Users,o=Ostrevan", "name": "Alice Archer"}],
                   "blocked": [{"id": "cn=bob,ou=Users,o=Ostrevan", "name": "Bob Baker"}] } },
    { "id": "alice", "full_name": "Alice Archer" },
    { "id": "bob", "full_name": "Bob Baker" },
    { "id": "carol", "full_name": "carol" },
    { "id": "zoe", "full_name": "Zo\u00eb \u5f20" }
  ]
})json";

class Privacy : public uitest::SimulatedDialogFixture {
  protected:
    // Loads the world (may_modify as given) and logs the demo account in.
    gw::ConnectionPtr log_in(bool may_modify = true) {
        std::string world = kWorld;
        world.replace(world.find("MAY"), 3, may_modify ? "true" : "false");
        EXPECT_EQ(NMSimLoadWorld(world.c_str()), 0);
        account("demo", [](gw::AccountProfile &a) {
            a.password = "demo";
            a.auto_connect = 1;
        });
        gw::start_worker();
        return online("demo");
    }
    // Opens the preferences and waits for the lists to reach the page.
    gw::Window open_page() {
        gw::dialog_hooks().open_preferences("demo", nullptr);
        gw::Window page = only(130);
        EXPECT_TRUE(eventually([&] { return model().pump() > 0; }));
        return page;
    }
    std::vector<std::string> allowed(gw::Window page) {
        return model().items(gw::control(page, gw::kPrivacyAllowed));
    }
    std::vector<std::string> blocked(gw::Window page) {
        return model().items(gw::control(page, gw::kPrivacyBlocked));
    }
    // The demo user's privacy on the server: "default_deny", "allowed" and
    // "blocked" (lists of {"id", "name"}).
    static nlohmann::json privacy() {
        std::string text = gw_test::server_state_text();
        nlohmann::json state = nlohmann::json::parse(text);
        for (const auto &u : state["users"])
            if (u["id"] == "demo") return u["privacy"];
        return {};
    }
    static bool listed(const char *list, const std::string &dn) {
        nlohmann::json p = privacy();
        for (const auto &e : p[list])
            if (e["id"] == dn) return true;
        return false;
    }
};

TEST_F(Privacy, ListsArriveAndEveryChangeReachesTheServer) {
    gw::ConnectionPtr c = log_in();
    ASSERT_TRUE(c);
    gw::Window page = open_page();
    EXPECT_EQ(allowed(page), (std::vector<std::string>{"All other users", "Alice Archer"}));
    EXPECT_EQ(blocked(page), (std::vector<std::string>{"Bob Baker"}));
    EXPECT_FALSE(model().visible(gw::control(page, gw::kPrivacyStatus)));

    // Everybody else blocked: the default entry moves, the flag changes.
    model().select_item(page, gw::kPrivacyAllowed, 0);
    model().click(page, 1007);
    EXPECT_EQ(blocked(page), (std::vector<std::string>{"Bob Baker", "All other users"}));
    EXPECT_TRUE(eventually([] { return privacy()["default_deny"] == true; }));

    // Bob allowed: off the blocked list, onto the allowed one.
    model().select_item(page, gw::kPrivacyBlocked, 0);
    model().click(page, 1006);
    EXPECT_EQ(allowed(page), (std::vector<std::string>{"Alice Archer", "Bob Baker"}));

    // A selection in one list clears the other: Remove acts on the last used.
    model().select_item(page, gw::kPrivacyBlocked, 0); // the default entry
    model().select_item(page, gw::kPrivacyAllowed, 0); // Alice
    EXPECT_EQ(model().selection(gw::control(page, gw::kPrivacyBlocked)), -1);
    model().click(page, 1008);
    EXPECT_EQ(allowed(page), (std::vector<std::string>{"Bob Baker"}));
    EXPECT_TRUE(eventually([] { return !listed("allowed", "cn=alice,ou=Users,o=Ostrevan"); }));
    // The default entry cannot be removed.
    model().select_item(page, gw::kPrivacyBlocked, 0);
    model().click(page, 1008);
    EXPECT_EQ(blocked(page), (std::vector<std::string>{"All other users"}));
    // Nothing selected: the user is told.
    model().send(gw::control(page, gw::kPrivacyBlocked), gw::msg::LbSetCurSel,
                 static_cast<uintptr_t>(-1), 0, true);
    model().click(page, 1008);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Please enter a username."}));

    // Add: the combo offers only contacts on neither list, names intact.
    model().click(page, 1009);
    gw::Window add = only(101);
    EXPECT_EQ(model().items(gw::control(add, 1000)),
              (std::vector<std::string>{"Zo\xC3\xAB \xE5\xBC\xA0", "carol", "Alice Archer"}));
    model().type(add, 1000, "Zo\xC3\xAB \xE5\xBC\xA0");
    model().click(add, gw::kIdOk);
    EXPECT_TRUE(model().dialogs(101).empty());
    EXPECT_EQ(allowed(page), (std::vector<std::string>{"Bob Baker", "Zo\xC3\xAB \xE5\xBC\xA0"}));
    EXPECT_TRUE(eventually([] { return listed("allowed", "cn=zoe,ou=Users,o=Ostrevan"); }));
    EXPECT_TRUE(listed("allowed", "cn=bob,ou=Users,o=Ostrevan"));
    EXPECT_FALSE(listed("blocked", "cn=bob,ou=Users,o=Ostrevan"));
}

TEST_F(Privacy, FixedSettingsGreyTheListsButStillShowThem) {
    ASSERT_TRUE(log_in(false));
    gw::Window page = open_page();
    EXPECT_EQ(blocked(page), (std::vector<std::string>{"Bob Baker"}));
    EXPECT_EQ(model().text(gw::control(page, gw::kPrivacyStatus)),
              "Your privacy settings are fixed; you are not allowed to change them.");
    for (int id : {1038, 1039, 1005, 1004, 1006, 1007})
        EXPECT_FALSE(model().enabled(gw::control(page, id))) << id;
    for (int id : {1008, 1009})
        EXPECT_TRUE(model().enabled(gw::control(page, id))) << id;
}

TEST_F(Privacy, AFailedReadShowsTheFailureText) {
    ASSERT_TRUE(log_in());
    NMSimFailNext("NMGetPrivacyDeniedCount", 1, 1);
    gw::Window page = open_page();
    EXPECT_EQ(allowed(page), (std::vector<std::string>{"All other users", "Alice Archer"}));
    EXPECT_TRUE(blocked(page).empty());
    EXPECT_EQ(model().text(gw::control(page, gw::kPrivacyStatus)),
              "Failure retrieving privacy info.");
}

TEST_F(Privacy, APageClosedBeforeTheListsArriveFreesThem) {
    gw::ConnectionPtr c = log_in();
    ASSERT_TRUE(c);
    std::atomic<int> seen{0};
    gw::set_command_observer([&](int, const std::string &command) {
        if (command == "-13:x:y") seen = 1;
    });
    gw::dialog_hooks().open_preferences("demo", nullptr);
    gw::close_plugin_dialogs();
    // A later command on the same queue: once it runs, the retrieval is over.
    gw::queue_command(*c, "-13:x:y");
    EXPECT_TRUE(eventually([&] { return seen.load() == 1; }));
    model().pump();
    EXPECT_EQ(gw::pending_privacy_lists(), 0u);
}

TEST_F(Privacy, AnAccountNotLoggedInShowsTheTemplateText) {
    account("demo");
    gw::create_connection("demo", {}, {}, {});
    gw::dialog_hooks().open_preferences("demo", nullptr);
    model().select_tab(only(126), 1032, 2);
    gw::Window page = only(130);
    EXPECT_TRUE(model().visible(gw::control(page, gw::kPrivacyStatus)));
    EXPECT_FALSE(model().enabled(gw::control(page, gw::kPrivacyAllowed)));
    EXPECT_TRUE(model().enabled(gw::control(page, 1009)));
}

} // namespace
