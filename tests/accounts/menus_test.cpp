// The connection, contact and window menus: their items, what choosing one
// does, and menus of objects that are gone.
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "engine/conversation_windows.h"
#include "engine/dialog_hooks.h"
#include "menu_walk.h"

namespace {

using Menus = convtest::Conversations;
using accountstest::find_item;
using accountstest::give_back;
using accountstest::open_menu;

// What the recorded dialog hooks were last asked to open. A hook overwrites its own fields, so
// only its latest call is kept; empty strings and -1 mean that the hook has not run since SetUp.
struct Opened {
    std::string name, section, display;
    int connection = -1, window = -1;
};
Opened g_opened;

class MenusWithDialogs : public Menus {
  protected:
    void SetUp() override {
        Menus::SetUp();
        // The record is a global that outlives the fixture, so it is cleared for each test;
        // otherwise the name left by the rename test would break the check that no dialog opened.
        g_opened = {};
        gw::dialog_hooks().open_rename = [](const std::string &name, const std::string &section,
                                            const std::string &display) {
            g_opened.name = name;
            g_opened.section = section;
            g_opened.display = display;
        };
        gw::dialog_hooks().open_invite = [](int32_t connection, int32_t window) {
            g_opened.connection = connection;
            g_opened.window = window;
        };
    }
    void TearDown() override {
        // The hooks are global too. Replacing them with default ones drops both recorders, so
        // later tests in the same program do not write into g_opened.
        gw::dialog_hooks() = gw::DialogHooks{};
        Menus::TearDown();
    }
};

// A root entry as the host holds it for a target it was given.
MenuEntry root_for(MenuTarget *target) {
    // Value-initialised, so the links to other entries start out null. The target pointer is only
    // copied, so the target has to outlive the returned entry.
    MenuEntry root{};
    root.kind = MENU_KIND_ROOT;
    root.target = target;
    return root;
}

// Flattens the menu in the order of walk(), so a submenu's items come right after its header. An
// entry without a label becomes "?", because a std::string must not be built from a null pointer.
std::vector<std::string> labels(MenuEntry *items) {
    std::vector<MenuEntry *> all;
    accountstest::walk(items, all);
    std::vector<std::string> out;
    for (MenuEntry *e : all)
        out.push_back(e->kind == MENU_KIND_SEPARATOR ? "-" : e->label ? e->label : "?");
    return out;
}

TEST_F(Menus, TheConnectionMenuAndItsStatusTicks) {
    gw::ConnectionPtr c = connect("demo");
    MenuEntry *items = open_menu(c->menu);
    EXPECT_EQ(labels(items), (std::vector<std::string>{
                                 gw::Lookup("Disconnect"), gw::Lookup("Reconnect"),
                                 gw::Lookup("Set Status"), gw::Lookup("Online"), gw::Lookup("Busy"),
                                 gw::Lookup("Away"), gw::Lookup("Appear Offline")}));
    // The label comparison does not stop the test when it fails, so the first three entries are
    // checked before the third is dereferenced.
    ASSERT_TRUE(items && items->next && items->next->next);
    MenuEntry *header = items->next->next;
    EXPECT_EQ(header->kind, MENU_KIND_SUBMENU);
    // Without a target the header is passed over by find_item(), and give_back() sends no
    // "menu-destroy" for it.
    EXPECT_EQ(header->target, nullptr);
    EXPECT_EQ(header->callback, nullptr);
    give_back(items);

    struct Tick {
        int code, ticked; // the command that shows "check", or 0 for none
    } ticks[] = {{0, 4003}, {1, 4006}, {2, 4002}, {12, 4007}, {99, 0}};
    for (const Tick &t : ticks) {
        SCOPED_TRACE(t.code);
        // The code is written straight into the connection and the menu opened again for each row.
        // Code 12, for example, must tick 4007 and leave the other three with the plain icon; 99
        // matches no command, so nothing is ticked.
        c->status_code = t.code;
        items = open_menu(c->menu);
        for (int command : {4003, 4006, 4002, 4007})
            EXPECT_STREQ(find_item(items, command)->icon_name,
                         command == t.ticked ? "check" : "aim-setaway");
        give_back(items);
    }
}

TEST_F(MenusWithDialogs, TheContactMenuSendsAMessageAndRenames) {
    connect("demo");
    MenuEntry *root;
    {
        // The lock covers only the lookup and the copying of the menu pointer. It is released at
        // the end of the block, before the menu callback is invoked.
        gw::RegistryLock lock;
        gw::ContactEntry *alice = gw::find_section_contact("alice", std::nullopt);
        ASSERT_TRUE(alice && alice->menu);
        root = alice->menu;
    }
    MenuEntry *items = open_menu(root);
    EXPECT_EQ(labels(items), (std::vector<std::string>{gw::Lookup("Send Message..."), "-",
                                                       gw::Lookup("Rename Contact...")}));
    // Taken before the item is chosen, so the wait below considers only what the choice itself
    // sends.
    uint64_t mark = host.mark();
    accountstest::choose(find_item(items, 4005));
    auto send = wait("messageSend", {}, mark);
    ASSERT_TRUE(send);
    EXPECT_EQ(send->num("conn"), -1);
    EXPECT_EQ(send->str("name"), "alice");
    EXPECT_EQ(send->str("type"), "outgoing_privateMessage");

    accountstest::choose(find_item(items, 4010));
    EXPECT_EQ(g_opened.name, "alice");
    EXPECT_EQ(g_opened.section, "");
    EXPECT_EQ(g_opened.display, "Alice Archer");
    // Both choices use items of the same opened list, so it is given back only after the second
    // one.
    give_back(items);
}

// Both windows have the same connection and the same title, so only the window id kept with the
// menu's target can tell them apart.
TEST_F(MenusWithDialogs, AnInvitationGoesToTheWindowWhoseMenuWasUsed) {
    gw::ConnectionPtr c = connect("demo");
    uint64_t mark = host.mark();
    gw::ConversationView first = gw::open_group_window(*c, "Planning", true);
    gw::ConversationView second = gw::open_group_window(*c, "Planning", true);
    ASSERT_NE(first.window_id, second.window_id);
    for (const gw::ConversationView &view : {first, second}) {
        SCOPED_TRACE(view.window_id);
        // The mark lies before both windows were opened, so the calls of both are candidates in
        // each pass; the window id picks the right one.
        auto added = wait(
            "messageMenuAdd",
            [&](const gw::testing::Call &call) { return call.num("window") == view.window_id; },
            mark);
        ASSERT_TRUE(added);
        MenuEntry root = root_for(static_cast<MenuTarget *>(added->ptr("menu.target")));
        MenuEntry *items = open_menu(&root);
        ASSERT_TRUE(items);
        accountstest::choose(find_item(items, 4009));
        EXPECT_EQ(g_opened.connection, c->id);
        EXPECT_EQ(g_opened.window, view.window_id);
        give_back(items);
    }
}

TEST_F(MenusWithDialogs, MenusOfObjectsThatAreGoneStayEmpty) {
    connect("demo");
    struct Gone {
        int kind, id;
        const char *name;
    } gone[] = {{MENU_TARGET_CONNECTION, 999, "demo"},
                {MENU_TARGET_CONTACT, -1, "nobody"},
                {MENU_TARGET_WINDOW, 0, "Group Conversation 1"},
                {7, 0, "demo"}};
    for (const Gone &g : gone) {
        SCOPED_TRACE(g.kind);
        MenuEntry *root = gw::new_root_menu(g.kind, g.id, g.name, std::nullopt);
        // An empty list leaves nothing to give back. The root is chosen in place of an item, with
        // the rename command 4010 set on the contact's target and 4000 on the others.
        EXPECT_EQ(open_menu(root), nullptr);
        // A chosen item whose object is gone does nothing either.
        root->target->command = g.kind == MENU_TARGET_CONTACT ? 4010 : 4000;
        accountstest::choose(root);
        // The root was made by the test and not by opening a menu, so the test frees it, after its
        // last use and once per row.
        gw::free_menu_tree(root);
    }
    // Still the defaults after all four rows, so neither the rename nor the invite hook has run.
    EXPECT_EQ(g_opened.name, "");
    EXPECT_EQ(g_opened.window, -1);
}

} // namespace
