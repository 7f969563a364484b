// The real dialogs on the Windows window system (under Wine and Xvfb): every
// template of the language library opens with its controls, and the dialogs
// are filled and clicked as a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dialog_fixture.h"
#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/dialog_hooks.h"
#include "host/temp_dir.h"
#include "hostapi/plugin_state.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "ui/conference_invite.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"

namespace {

using gw::Window;

// A dialog procedure with no behaviour of its own. Returning 1 for the init message lets Windows
// set the initial focus; 0 leaves other messages to the default handling.
intptr_t plain_proc(Window, unsigned message, uintptr_t, intptr_t) {
    return message == gw::msg::InitDialog ? 1 : 0;
}

// Builds on the engine fixture without the control model, so the tests read and press controls
// through the gw functions on real windows.
class RealDialogs : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Without the language library there are no templates to open. A fatal failure in SetUp
        // makes the test framework skip the test body, while TearDown still runs.
        ASSERT_NE(gw::language_resource_module(), nullptr);
        gw::set_wide_character_mode(true);
        gw::set_settings_directory(settings.dir());
        gw::install_dialogs();
    }
    // Windows are closed first, while the hooks and the settings directory are still in place;
    // only then are those reset and the base class taken down.
    void TearDown() override {
        gw::close_plugin_dialogs();
        gw::dialog_hooks() = gw::DialogHooks{};
        gw::set_settings_directory("");
        EngineFixture::TearDown();
    }
    // The window of the latest "dialogAdd" call, or null if there was none. Call it directly after
    // opening a dialog, before another one is announced.
    Window last_dialog() {
        auto added = host.last("dialogAdd");
        return added ? added->ptr("window") : nullptr;
    }
    gw::testing::TempDir settings;
};

TEST_F(RealDialogs, EveryTemplateOpensWithItsControls) {
    // Child templates need a parent window to be created in, so one preferences dialog stays open
    // for the whole loop.
    Window parent = gw::create_dialog(126, nullptr, &plain_proc);
    ASSERT_NE(parent, nullptr);
    for (const auto &[id, t] : uitest::english_templates()) {
        Window dialog = gw::create_dialog(id, t.child ? parent : nullptr, &plain_proc);
        ASSERT_NE(dialog, nullptr) << id;
        // Id -1 is what Windows templates give to controls that are never addressed, and several
        // may share it, so a look-up by id would prove nothing.
        for (const gw::ControlTemplate &c : t.controls)
            if (c.id != -1) {
                EXPECT_NE(gw::control(dialog, c.id), nullptr) << id << "/" << c.id;
            }
        gw::destroy_dialog(dialog);
    }
    gw::destroy_dialog(parent);
}

// Walks one dialog through three refusals and successes of OK: an empty password keeps it open, No
// to the section question keeps it open, and Yes stores the section, saves the file and closes it.
TEST_F(RealDialogs, PreferencesCheckTheFieldsAndAskBeforeASectionChange) {
    gw::AccountProfile *alice = account("alice", [](gw::AccountProfile &p) { p.section = "Work"; });
    gw::ConnectionPtr c = gw::create_connection("alice", {}, {}, {});
    gw::dialog_hooks().open_preferences("alice", nullptr);
    Window prefs = gw::dialog_slots().preferences, general = gw::dialog_slots().general;
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(gw::item_text(general, 1001), "secret");
    gw::set_item_text(general, 1001, "");
    gw::press_button(prefs, gw::kIdOk);
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, "Please enter a password.");
    // The slot still holds the same window, so the refused OK has not closed the dialog.
    EXPECT_EQ(gw::dialog_slots().preferences, prefs);

    // The stored password is put back, which leaves the section as the only change for the next
    // OK.
    gw::set_item_text(general, 1001, "secret");
    gw::set_item_text(general, 1048, "Friends");
    host.queue_box_answers({7});
    gw::press_button(prefs, gw::kIdOk);
    EXPECT_EQ(gw::profile_snapshot(*alice).section, "Work");
    EXPECT_EQ(gw::dialog_slots().preferences, prefs);
    host.queue_box_answers({6});
    gw::press_button(prefs, gw::kIdOk);
    EXPECT_EQ(gw::profile_snapshot(*alice).section, "Friends");
    // Closing empties the slot, which is how the test sees that OK went through.
    EXPECT_EQ(gw::dialog_slots().preferences, nullptr);
    std::ifstream in(settings.path() / "novell.ini");
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("Friends"), std::string::npos);
}

TEST_F(RealDialogs, NamesOutsideAsciiAreShownAndReadBackIntact) {
    // UTF-8 bytes: a two-byte letter that Western code pages have and a three-byte Chinese
    // character that they lack, so a detour through such a code page would damage the name.
    const std::string zoe = "Zo\xC3\xAB \xE5\xBC\xA0";
    account("demo");
    gw::ConnectionPtr c = gw::create_connection("demo", {}, {}, {});
    {
        // The inner braces release the registry lock before the dialogs are opened.
        gw::RegistryLock lock;
        gw::add_contact(*c, std::string("root"), "zoe", zoe, "1:zoe:" + zoe, std::nullopt);
    }
    gw::dialog_hooks().open_rename("zoe", "", zoe);
    Window rename = last_dialog();
    EXPECT_EQ(gw::item_text(rename, 1003), zoe);
    gw::destroy_dialog(rename);

    gw::dialog_hooks().open_preferences("demo", nullptr);
    // The privacy page's slot is atomic, hence the load(). Button 1009 opens the Add dialog, whose
    // combo box should offer the one contact that is on neither list.
    gw::press_button(gw::dialog_slots().privacy.load(), 1009);
    Window allow = last_dialog();
    EXPECT_EQ(gw::combo_texts(gw::control(allow, 1000)), (std::vector<std::string>{zoe}));
}

// Two invitations are open at once, and answering the second must leave the first usable. Both
// answers take their handle off the pending list; accepting with the box ticked also sets
// always_accept_conf in the profile.
TEST_F(RealDialogs, InvitationsAreAcceptedAndDeclinedFromTheDialog) {
    gw::AccountProfile *p = account("a1");
    gw::ConnectionPtr c = gw::create_connection("a1", {}, {}, {});
    auto ask = [&](NMCONFERENCE handle, const std::string &inviter) {
        // The handle is registered as pending before the dialog opens, so the checks below can see
        // each answer remove it.
        gw::add_pending_invitation(c->id, handle);
        std::string text = std::to_string(c->id) + ":" + gw::escape_field(inviter) + ":" +
                           gw::conference_to_field(handle);
        // The handler is given a writable malloc copy, which the test does not touch or free
        // afterwards. The extra byte carries the terminating zero.
        char *copy = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        gw::handle_open_conference_ask(copy);
        return last_dialog();
    };
    // Made-up handles; they only need to differ from each other.
    auto *first = reinterpret_cast<NMCONFERENCE>(uintptr_t{0x1111});
    auto *second = reinterpret_cast<NMCONFERENCE>(uintptr_t{0x2222});
    Window accept = ask(first, "Zo\xC3\xAB");
    EXPECT_EQ(gw::item_text(accept, 1001), "Zo\xC3\xAB invites you to a conversation.");
    // Centred on the work area of the focused window's monitor.
    gw::Rect r = gw::window_api()->rect(accept), area;
    if (!gw::window_api()->work_area_near(gw::window_api()->focused(), &area))
        area = gw::window_api()->primary_work_area();
    // left + right is twice the centre, so a difference of 2 means one pixel. This leaves room for
    // rounding: a dialog from 100 to 301 gives 401 against 400 for an area from 0 to 400.
    EXPECT_LE(std::abs((r.left + r.right) - (area.left + area.right)), 2);
    EXPECT_LE(std::abs((r.top + r.bottom) - (area.top + area.bottom)), 2);

    Window decline = ask(second, "bob");
    gw::press_button(decline, gw::kIdCancel);
    EXPECT_FALSE(gw::is_pending_invitation(c->id, second));
    gw::set_item_checked(accept, 1000, true);
    gw::press_button(accept, gw::kIdOk);
    EXPECT_FALSE(gw::is_pending_invitation(c->id, first));
    EXPECT_EQ(gw::profile_snapshot(*p).always_accept_conf, 1);
    EXPECT_FALSE(gw::window_api()->exists(accept));
}

} // namespace
