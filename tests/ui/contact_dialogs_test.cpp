// The rename, invite, contact-wizard and conference-invitation dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dialog_fixture.h"
#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/dialog_hooks.h"
#include "engine/queue_command.h"
#include "ui/conference_invite.h"
#include "ui/dialog_layer.h"

namespace {

class ContactDialogs : public uitest::DialogFixture {
  protected:
    std::vector<std::string> queued(const gw::ConnectionPtr &c) { return c->queue.take_all(); }
};

TEST_F(ContactDialogs, RenameQueuesOnEveryAccountOfTheSectionWithItsOldName) {
    account("a1");
    account("a2");
    gw::ConnectionPtr c1 = gw::create_connection("a1", {}, {}, {});
    gw::ConnectionPtr c2 = gw::create_connection("a2", {}, {}, {});
    {
        gw::RegistryLock lock;
        gw::add_section_contact("jo", std::string("Jo"), std::string("root"), "1:jo:Jo",
                                std::nullopt);
        gw::add_contact(*c1, std::string("root"), "jo", "Jo One", "1:jo:Jo One", std::nullopt);
        gw::add_contact(*c2, std::string("root"), "jo", "Jo: 100%", "1:jo:Jo: 100%", std::nullopt);
    }
    queued(c1);
    queued(c2);
    gw::dialog_hooks().open_rename("jo", "", "Jo");
    gw::Window dialog = only(102);
    EXPECT_EQ(model().text(gw::control(dialog, 1061)), "root");
    EXPECT_EQ(model().text(gw::control(dialog, 1003)), "Jo");
    model().type(dialog, 1003, "");
    model().click(dialog, gw::kIdOk);
    EXPECT_EQ(host.boxes().back().text, "Err"); // and the dialog stays
    const std::string name = "J\xC3\xB6rg \xE2\x98\x83";
    model().type(dialog, 1003, name);
    model().click(dialog, gw::kIdOk);
    EXPECT_TRUE(model().dialogs().empty());
    auto update = host.last("contactlistUpdate");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->str("display"), name);
    EXPECT_EQ(update->num("conn"), -1);
    EXPECT_EQ(queued(c1), (std::vector<std::string>{"-7:Jo%20One:jo"}));
    EXPECT_EQ(queued(c2), (std::vector<std::string>{"-7:Jo%3A%20100%25:jo"}));
    gw::RegistryLock lock;
    EXPECT_EQ(gw::find_contact(*c1, "jo", std::nullopt)->display_name(), name);
    EXPECT_EQ(gw::find_section_contact("jo", std::nullopt)->identity, "1:jo:" + name);
}

TEST_F(ContactDialogs, InviteActsOnlyOnAConversationThatStillExists) {
    account("a1");
    gw::ConnectionPtr c = gw::create_connection("a1", {}, {}, {});
    {
        gw::RegistryLock lock;
        auto entry = std::make_unique<gw::ConferenceEntry>();
        entry->window_id = 41;
        entry->connection_id = c->id;
        gw::add_conference(std::move(entry));
    }
    gw::dialog_hooks().open_invite(c->id, 41);
    gw::Window dialog = only(119);
    model().click(dialog, gw::kIdOk); // no name
    EXPECT_EQ(host.boxes().back().text, "Please enter a username.");
    model().type(dialog, 1030, "bob smith");
    model().click(dialog, gw::kIdOk);
    EXPECT_EQ(queued(c), (std::vector<std::string>{"-3:41:bob%20smith"}));
    // A conversation closed before OK: the dialog closes, nothing is queued.
    gw::dialog_hooks().open_invite(c->id, 41);
    {
        gw::RegistryLock lock;
        gw::remove_conference(gw::find_conference_by_window(41));
    }
    model().type(only(119), 1030, "bob");
    model().click(only(119), gw::kIdOk);
    EXPECT_TRUE(model().dialogs().empty());
    EXPECT_TRUE(queued(c).empty());
}

TEST_F(ContactDialogs, WizardPageAddsEachNameOnce) {
    gw::dialog_hooks().show_wizard_page(true, nullptr, 12, 34, "", nullptr);
    gw::Window page = only(104);
    EXPECT_TRUE(model().has_focus(gw::control(page, 1063)));
    EXPECT_EQ(model().text(gw::control(page, 1061)), "root");
    model().type(page, 1063, "newbie");
    EXPECT_EQ(gw::dialog_hooks().wizard_page_typed_name(), "newbie");
    model().click(page, 1003);
    auto added = host.last("contactlistAdd");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->str("name"), "newbie");
    EXPECT_EQ(model().text(gw::control(page, 1063)), ""); // ready for the next name
    {
        gw::RegistryLock lock;
        gw::ContactEntry *e = gw::find_section_contact("newbie", std::nullopt);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->group, "Contacts"); // no group chosen in the wizard
    }
    model().type(page, 1063, "NewBie");
    model().click(page, 1003);
    EXPECT_EQ(host.boxes().back().text, "This contact is already on your contact list.");
    EXPECT_EQ(host.count("contactlistAdd"), 1u);
    // The group chosen in the wizard, and a second show only updates the page.
    char work[] = "Work";
    GroupNode group{sizeof(GroupNode), work, nullptr, 0};
    gw::dialog_hooks().show_wizard_page(true, nullptr, 0, 0, "Friends", &group);
    EXPECT_EQ(only(104), page);
    EXPECT_EQ(model().rect(page).left, 12);
    model().type(page, 1063, "pal");
    model().click(page, 1003);
    gw::RegistryLock lock;
    EXPECT_EQ(gw::find_section_contact("pal", std::string("Friends"))->group, "Work");
}

class Invitations : public uitest::DialogFixture {
  protected:
    // The echo the host hands back for an invitation on `c` from `inviter`.
    std::string ask(const gw::ConnectionPtr &c, NMCONFERENCE handle, const std::string &inviter) {
        gw::add_pending_invitation(c->id, handle);
        std::string text = std::to_string(c->id) + ":" + gw::escape_field(inviter) + ":" +
                           gw::conference_to_field(handle);
        char *copy = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        gw::handle_open_conference_ask(copy);
        return std::to_string(c->id) + ":" + gw::conference_to_field(handle);
    }
};

TEST_F(Invitations, AcceptAndDeclineAnswerThePendingInvitation) {
    gw::AccountProfile *p = account("a1");
    gw::ConnectionPtr c = gw::create_connection("a1", {}, {}, {});
    auto *first = reinterpret_cast<NMCONFERENCE>(uintptr_t{0x1111});
    auto *second = reinterpret_cast<NMCONFERENCE>(uintptr_t{0x2222});
    const std::string inviter = "Zo\xC3\xAB \xE5\xBC\xA0";
    std::string ids = ask(c, first, inviter);
    gw::Window dialog = only(103);
    EXPECT_EQ(model().text(gw::control(dialog, 1001)), inviter + " invites you to a conversation.");
    EXPECT_EQ(model().text(gw::control(dialog, 1002)), ids);
    EXPECT_FALSE(gw::item_checked(dialog, 1000));
    ask(c, second, "bob");
    ASSERT_EQ(model().dialogs(103).size(), 2u);
    // Decline the second: the setting is not read.
    gw::Window later = model().dialogs(103)[1];
    model().click(later, 1000);
    model().click(later, gw::kIdCancel);
    EXPECT_FALSE(gw::is_pending_invitation(c->id, second));
    EXPECT_EQ(gw::profile_snapshot(*p).always_accept_conf, 0);
    // Accept the first with "always accept".
    model().click(dialog, 1000);
    model().click(dialog, gw::kIdOk);
    EXPECT_FALSE(gw::is_pending_invitation(c->id, first));
    EXPECT_EQ(gw::profile_snapshot(*p).always_accept_conf, 1);
    EXPECT_TRUE(model().dialogs().empty());
    // The host discards the group window's menus, and with them their targets.
    for (const auto &call : host.calls("messageMenuAdd"))
        if (auto *t = static_cast<MenuTarget *>(call.ptr("menu.target"))) {
            MenuEntry *holder = gw::new_menu_entry();
            holder->target = t;
            gw::free_menu_tree(holder);
        }
    // An echo for an invitation nobody raised shows nothing.
    char *forged = static_cast<char *>(std::malloc(32));
    std::strcpy(forged, ("0:x:" + gw::conference_to_field(first)).c_str());
    gw::handle_open_conference_ask(forged);
    EXPECT_TRUE(model().dialogs().empty());
}

} // namespace
