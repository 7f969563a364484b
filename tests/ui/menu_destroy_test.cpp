// Menu targets the host hands back with "menu-destroy" are freed with their
// texts (the sanitizers tell a leak or a double free); other events and a
// missing target do nothing.
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "hostapi/host_callbacks.h"

TEST(MenuCallback, MenuDestroyFreesTheTargetItIsGiven) {
    MenuTarget *target = gw::new_menu_target();
    target->name = gw::menu_string("alice");
    target->section = gw::menu_string("Friends");
    char destroy[] = "menu-destroy";
    EXPECT_EQ(gw::menu_callback(0, 0, destroy, nullptr, target), 0);

    MenuTarget *bare = gw::new_menu_target(); // no texts
    EXPECT_EQ(gw::menu_callback(0, 0, destroy, nullptr, bare), 0);
    EXPECT_EQ(gw::menu_callback(0, 0, destroy, nullptr, nullptr), 0);
}

TEST(MenuCallback, OtherEventsLeaveTheTargetAlone) {
    MenuTarget *target = gw::new_menu_target();
    target->name = gw::menu_string("kept");
    char other[] = "menu-destroyed";
    EXPECT_EQ(gw::menu_callback(0, 0, other, nullptr, target), 0);
    EXPECT_STREQ(target->name, "kept"); // still alive
    char destroy[] = "menu-destroy";
    gw::menu_callback(0, 0, destroy, nullptr, target);
}
