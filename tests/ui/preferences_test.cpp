// The preferences dialog and its General, Connection and Miscellaneous pages,
// driven through the control model as a user would: open, type, click.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dialog_fixture.h"
#include "engine/dialog_hooks.h"
#include "host/temp_dir.h"
#include "hostapi/plugin_state.h"
#include "settings/settings_file.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"

namespace {

// Template numbers of the parent dialog (126) and its pages, in tab order: General, Connection,
// Privacy, Miscellaneous.
constexpr int kPrefs = 126, kGeneral = 127, kConnection = 129, kPrivacy = 130, kMisc = 137;

class Preferences : public uitest::DialogFixture {
  protected:
    // Settings go to a temporary directory, so OK writes the novell.ini that settings_file() reads
    // back. The nullopt section stands for the default group, which the General page lists as "My
    // Contacts".
    void SetUp() override {
        uitest::DialogFixture::SetUp();
        gw::set_settings_directory(settings.dir());
        alice = account("alice", [](gw::AccountProfile &p) { p.section = "Work"; });
        bob = account("bob");
        host.set_sections({std::nullopt, "Work", "Friends"});
    }
    // The TempDir member outlives this method, so the directory still exists while the base class
    // tears down and until the setting is cleared.
    void TearDown() override {
        uitest::DialogFixture::TearDown();
        gw::set_settings_directory("");
    }
    void open(const std::string &user) { gw::dialog_hooks().open_preferences(user, nullptr); }
    gw::AccountProfile snapshot(gw::AccountProfile *p) { return gw::profile_snapshot(*p); }
    // Returns the whole file as text. If nothing has been saved yet, the stream fails to open and
    // the result is an empty string, so a search in it simply finds nothing.
    std::string settings_file() {
        std::ifstream in(settings.path() / "novell.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    gw::testing::TempDir settings;
    gw::AccountProfile *alice = nullptr, *bob = nullptr;
};

// Sets values that can be told apart in the profile first, because the pages take them over when
// the dialog opens. The checks then tie profile fields to controls: auto_connect to 1035,
// reconnect_attempts to 1063, always_accept_conf to 1003 and misc_flag to 1166.
TEST_F(Preferences, OpensWithTheAccountsValuesOnFourTabs) {
    gw::with_profile(*alice, [](gw::AccountProfile &p) {
        p.auto_connect = 1;
        p.reconnect_attempts = 7;
        p.always_accept_conf = 1;
        p.misc_flag = 0;
    });
    open("alice");
    gw::Window dialog = only(kPrefs);
    EXPECT_EQ(model().text(dialog), "GroupWise Messenger Preferences - alice");
    EXPECT_EQ(model().items(gw::control(dialog, 1032)),
              (std::vector<std::string>{"General", "Connection", "Privacy", "Miscellaneous"}));
    gw::Window general = only(kGeneral), connection = only(kConnection), misc = only(kMisc);
    EXPECT_TRUE(model().visible(general));
    EXPECT_FALSE(model().visible(connection));
    EXPECT_EQ(model().text(gw::control(general, 1033)), "alice");
    EXPECT_EQ(model().text(gw::control(general, 1001)), "secret");
    EXPECT_EQ(model().text(gw::control(general, 1048)), "Work");
    EXPECT_EQ(model().items(gw::control(general, 1048)),
              (std::vector<std::string>{"My Contacts", "Work", "Friends"}));
    EXPECT_TRUE(gw::item_checked(general, 1035));
    EXPECT_EQ(model().text(gw::control(connection, 1063)), "7");
    EXPECT_TRUE(gw::item_checked(misc, 1003));
    EXPECT_FALSE(gw::item_checked(misc, 1166));
    // A tab shows its page and hides the others.
    model().select_tab(dialog, 1032, 3);
    // Tabs count from zero, so index 3 is the fourth one, Miscellaneous.
    EXPECT_TRUE(model().visible(misc));
    EXPECT_FALSE(model().visible(general));
    // Another account's request only brings the open dialog forward.
    open("bob");
    // The same window and the same user name show that the request for bob neither opened a second
    // dialog nor reloaded the pages.
    EXPECT_EQ(only(kPrefs), dialog);
    EXPECT_EQ(model().text(gw::control(only(kGeneral), 1033)), "alice");
}

// Edits stay in the controls until OK: after the reset button the field is empty while the profile
// still holds "server.example". OK then applies the pages together, writes the file and closes the
// dialog.
TEST_F(Preferences, OkAppliesEveryPageAndSavesTheFile) {
    open("alice");
    gw::Window dialog = only(kPrefs), connection = only(kConnection), misc = only(kMisc);
    model().click(connection, 1013); // reset: server empty, port 8300
    EXPECT_EQ(model().text(gw::control(connection, 1011)), "");
    EXPECT_EQ(model().text(gw::control(connection, 1012)), "8300");
    EXPECT_EQ(snapshot(alice).server, "server.example"); // only on OK
    model().type(connection, 1011, "chat.example");
    // Only the leading digits count: "12abc" is stored as 12.
    model().type(connection, 1064, "12abc");
    model().type(connection, 1063, "");
    model().click(misc, 1003);
    model().click(dialog, gw::kIdOk);
    EXPECT_TRUE(model().dialogs().empty());
    gw::AccountProfile a = snapshot(alice);
    EXPECT_EQ(a.server, "chat.example");
    EXPECT_EQ(a.reconnect_seconds, 12u);
    EXPECT_EQ(a.reconnect_attempts, 1u); // an empty field changes nothing
    EXPECT_EQ(a.always_accept_conf, 1);
    EXPECT_NE(settings_file().find("chat.example"), std::string::npos);
    // Parent and pages are announced as removed, parent first.
    std::vector<gw::testing::Call> removed = host.calls("dialogRemove");
    // One parent and its four pages make five. The handle in `dialog` is only compared here, as
    // its window is already gone.
    ASSERT_EQ(removed.size(), 5u);
    EXPECT_EQ(removed[0].ptr("window"), dialog);
}

// Each row leaves one field empty and the other valid, so a single message box is expected. Cancel
// at the end of a row closes the dialog, and the next open() starts again from the stored values.
TEST_F(Preferences, OkStopsOnEmptyFieldsAndKeepsTheDialog) {
    struct Case {
        const char *password, *section;
        const char *box;
    } cases[] = {
        {"", "Work", "Please enter a password."},
        {"secret", "", "Please enter the name of the contact list group for this account."},
    };
    for (const Case &c : cases) {
        open("alice");
        gw::Window dialog = only(kPrefs), general = only(kGeneral);
        model().type(general, 1001, c.password);
        model().type(general, 1048, c.section);
        // Boxes pile up in the host over the rows, so the check counts from here.
        size_t boxes = host.boxes().size();
        model().click(dialog, gw::kIdOk);
        ASSERT_EQ(host.boxes().size(), boxes + 1) << c.box;
        EXPECT_EQ(host.boxes().back().text, c.box);
        EXPECT_EQ(host.boxes().back().owner, dialog);
        EXPECT_TRUE(model().exists(dialog));
        model().click(dialog, gw::kIdCancel);
    }
    // The second row had typed an empty section; Cancel must have dropped it.
    EXPECT_EQ(snapshot(alice).section, "Work");
}

// Rows build on each other, since OK stores the typed password: "secret" equals the stored one and
// gives no notice, "SECRET" differs from it in case alone and gives one, and the last row, with a
// two-byte UTF-8 letter, differs again.
TEST_F(Preferences, PasswordChangesAreCaseExactAndNoticedWhenConnected) {
    gw::ConnectionPtr c = gw::create_connection("alice", {}, {}, {});
    struct Case {
        const char *typed;
        size_t notices;
    } cases[] = {{"secret", 0}, {"SECRET", 1}, {"n\xC3\xA9w", 1}};
    for (const Case &k : cases) {
        open("alice");
        model().type(only(kGeneral), 1001, k.typed);
        size_t boxes = host.boxes().size();
        model().click(only(kPrefs), gw::kIdOk);
        EXPECT_EQ(host.boxes().size() - boxes, k.notices) << k.typed;
        EXPECT_EQ(snapshot(alice).password, k.typed);
        EXPECT_TRUE(model().dialogs().empty());
    }
}

// The same dialog goes through No and then Yes, so the typed section must survive the refusal. The
// later parts check the cases without a question: an unchanged section, and an account that has no
// connection.
TEST_F(Preferences, SectionChangeAsksAConnectedAccountFirst) {
    gw::ConnectionPtr c = gw::create_connection("alice", {}, {}, {});
    c->state = 1;
    c->hold = 1;
    // No: nothing changes and the dialog stays.
    open("alice");
    model().type(only(kGeneral), 1048, "My Contacts");
    // The answer has to be queued before the click, because the box is answered while OK is being
    // handled. 7 is the Windows value for No, 6 for Yes.
    host.queue_box_answers({7});
    model().click(only(kPrefs), gw::kIdOk);
    // 52 is 4 (Yes and No buttons) plus 48 (warning icon).
    EXPECT_EQ(host.boxes().back().style, 52u);
    EXPECT_EQ(snapshot(alice).section, "Work");
    ASSERT_EQ(model().dialogs(kPrefs).size(), 1u);
    // Yes: the default section (stored as none), and the connection cycles.
    host.queue_box_answers({6});
    model().click(only(kPrefs), gw::kIdOk);
    EXPECT_EQ(snapshot(alice).section, std::nullopt);
    // The cycle is visible as two changes: a disconnect is requested, and the hold set to 1 above
    // is released to 0.
    EXPECT_EQ(c->disconnect_requested.load(), 1);
    EXPECT_EQ(c->hold.load(), 0);
    // "My Contacts" again is no change: no question.
    size_t boxes = host.boxes().size();
    open("alice");
    model().click(only(kPrefs), gw::kIdOk);
    EXPECT_EQ(host.boxes().size(), boxes);
    // An account without a connection changes without a question.
    open("bob");
    model().type(only(kGeneral), 1048, "Friends");
    model().click(only(kPrefs), gw::kIdOk);
    EXPECT_EQ(host.boxes().size(), boxes);
    EXPECT_EQ(snapshot(bob).section, "Friends");
}

// The copy button writes straight to the other profiles after a Yes, without waiting for OK. With
// two other accounts, bob and carol, the test also notices a copy that stops after the first.
TEST_F(Preferences, CopyToAllOtherAccounts) {
    gw::AccountProfile *carol = account("carol");
    open("alice");
    gw::Window connection = only(kConnection), misc = only(kMisc);
    model().type(connection, 1011, "");
    model().type(connection, 1012, "");
    model().type(connection, 1064, "30");
    model().click(connection, 1030); // save passwords off
    host.queue_box_answers({7});     // No: nothing copied
    model().click(connection, 1041);
    // 5 is the value from before; the 30 typed on the page has not arrived.
    EXPECT_EQ(snapshot(bob).reconnect_seconds, 5u);
    host.queue_box_answers({6});
    model().click(connection, 1041);
    for (gw::AccountProfile *p : {bob, carol}) {
        gw::AccountProfile s = snapshot(p);
        EXPECT_EQ(s.server, "server.example") << s.username; // empty fields are not copied
        EXPECT_EQ(s.port, "8300");
        EXPECT_EQ(s.reconnect_seconds, 30u);
        EXPECT_EQ(s.save_passwords, 0);
    }
    EXPECT_EQ(snapshot(alice).reconnect_seconds, 5u); // the edited account waits for OK
    model().click(misc, 1130);
    model().click(misc, 1003);
    host.queue_box_answers({6});
    // Button 1041 exists on both the Connection and the Miscellaneous page, so the window passed
    // here decides which page is copied.
    model().click(misc, 1041);
    EXPECT_EQ(snapshot(bob).show_presence_lines, 0);
    EXPECT_EQ(snapshot(bob).always_accept_conf, 0); // never copied
}

// The wizard page (104) is opened last but must be removed first, followed by the preferences
// parent and then its pages in tab order.
TEST_F(Preferences, StopClosesEveryDialogInOrder) {
    open("alice");
    gw::dialog_hooks().show_wizard_page(true, nullptr, 5, 6, "", nullptr);
    // Collected while the dialogs are open, since they can no longer be looked up after the close.
    std::vector<gw::Window> expected = {only(104),         only(kPrefs),   only(kGeneral),
                                        only(kConnection), only(kPrivacy), only(kMisc)};
    gw::close_plugin_dialogs();
    std::vector<gw::Window> removed;
    for (const auto &c : host.calls("dialogRemove"))
        removed.push_back(c.ptr("window"));
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(model().dialogs().empty());
    // The slots are empty: the next request makes a fresh dialog.
    open("alice");
    EXPECT_EQ(model().dialogs(kPrefs).size(), 1u);
}

} // namespace
