// The host's side of a menu's life, counted by the menu ledger: the item
// list goes with "menu-open-finish" and leaves every target alive, each
// target goes with its own "menu-destroy". Runs without a sanitizer, so the
// counts are what tells a target freed twice or never.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry.h"
#include "hostapi/host_callbacks.h"

namespace {

int call(const char *event, void *record, void *user_data = nullptr) {
    std::string name = event;
    return gw::menu_callback(0, 0, name.data(), record, user_data);
}

void collect_targets(MenuEntry *e, std::vector<MenuTarget *> &out) {
    for (; e; e = e->next) {
        if (e->target) out.push_back(e->target);
        collect_targets(e->first_child, out);
    }
}

TEST(MenuLedger, FinishFreesEntriesAndDestroyFreesEachTargetOnce) {
    {
        // A contact's menu opens while its record exists.
        gw::RegistryLock lock;
        gw::add_section_contact("alice", std::string("Alice"), std::nullopt, "1:alice:Alice",
                                std::string("Friends"));
    }
    MenuEntry *root = gw::new_root_menu(MENU_TARGET_CONTACT, -1, "alice", std::string("Friends"));
    const gw::MenuLedger before = gw::menu_ledger();

    auto *items = reinterpret_cast<MenuEntry *>(static_cast<intptr_t>(call("menu-open", root)));
    ASSERT_NE(items, nullptr);
    std::vector<MenuTarget *> targets;
    collect_targets(items, targets);
    ASSERT_EQ(targets.size(), 2u); // the separator has none
    EXPECT_EQ(gw::menu_ledger().entries, before.entries + 3);
    EXPECT_EQ(gw::menu_ledger().targets, before.targets + 2);

    call("menu-open-finish", items);
    EXPECT_EQ(gw::menu_ledger().entries, before.entries);
    ASSERT_EQ(gw::menu_ledger().targets, before.targets + 2) << "targets freed with the list";

    for (MenuTarget *t : targets) {
        EXPECT_STREQ(t->name, "alice"); // still alive until handed back
        call("menu-destroy", nullptr, t);
    }
    call("menu-destroy", nullptr, nullptr);
    EXPECT_EQ(gw::menu_ledger().targets, before.targets);

    gw::free_menu_tree(root);
    gw::RegistryLock lock;
    gw::remove_section_contact(gw::find_section_contact("alice", std::string("Friends")));
}

} // namespace
