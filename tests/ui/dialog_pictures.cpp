// Renders each dialog of the plug-in, filled as a user sees it, and writes
// what the screen shows to OUTDIR/<name>.ppm (binary PPM). Runs on the real
// window system (Windows, or Wine under Xvfb): `./dev dialogs` turns the
// pictures into the PNG files the README shows.
//
// Usage: dialog_pictures LANGUAGE_DIR OUTDIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/dialog_hooks.h"
#include "engine/registry.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "ui/conference_invite.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"
#include "ui/privacy_page.h"

namespace {

using gw::Window;

std::string g_out;

void settle() {
    for (int i = 0; i < 20; ++i) {
        gw::window_api()->pump();
        platform::sleep_ms(25);
    }
}

bool picture(Window window, const std::string &name) {
    if (!window) {
        std::fprintf(stderr, "%s: no window\n", name.c_str());
        return false;
    }
    gw::window_api()->show(window, true);
    settle();
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = gw::window_api()->capture(window, &w, &h);
    if (pixels.empty()) {
        std::fprintf(stderr, "%s: cannot read the screen\n", name.c_str());
        return false;
    }
    std::ofstream out(g_out + name + ".ppm", std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (uint32_t p : pixels) {
        char rgb[3] = {static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                       static_cast<char>(p & 0xFF)};
        out.write(rgb, 3);
    }
    std::printf("%s.ppm %dx%d\n", name.c_str(), w, h);
    return static_cast<bool>(out);
}

Window last_dialog(gw::testing::TestHost &host) {
    auto added = host.last("dialogAdd");
    return added ? added->ptr("window") : nullptr;
}

void select_tab(Window dialog, int index) {
    Window tabs = gw::control(dialog, 1032);
    gw::window_api()->send(tabs, gw::msg::TcmSetCurSel, static_cast<uintptr_t>(index), 0, true);
    gw::NotifyHeader header{tabs, 1032, gw::kTcnSelChange};
    gw::window_api()->send(dialog, gw::msg::Notify, 1032, reinterpret_cast<intptr_t>(&header),
                           true);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: dialog_pictures LANGUAGE_DIR OUTDIR\n");
        return 2;
    }
    g_out = std::string(argv[2]) + "/";
    gw::testing::TestHost host;
    host.set_sections({std::nullopt, "Work", "Friends"});
    gw::set_host_send(gw::testing::TestHost::send_function());
    gw::set_wide_character_mode(true);
    gw::LoadLanguage((std::string(argv[1]) + "/").c_str());
    if (!gw::language_resource_module()) return 1;
    gw::install_dialogs();

    gw::AccountProfile *demo = gw::find_or_create_profile("demo");
    gw::with_profile(*demo, [](gw::AccountProfile &p) {
        p.password = "demo";
        p.server = "messenger.example.com";
        p.port = "8300";
        p.section = "Work";
        p.auto_connect = 1;
        p.reconnect_attempts = 3;
        p.reconnect_seconds = 30;
    });
    gw::ConnectionPtr connection = gw::create_connection("demo", {}, {}, {});
    connection->state = 1; // logged in: the privacy page can be edited
    {
        gw::RegistryLock lock;
        const char *names[][2] = {{"carol", "Carol Chen"},
                                  {"zoe", "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"},
                                  {"dave", "Dave Dunn"}};
        for (auto &n : names)
            gw::add_contact(*connection, std::string("root"), n[0], n[1],
                            std::string("1:") + n[0] + ":" + n[1], std::string("Work"));
    }
    bool ok = true;

    gw::dialog_hooks().open_preferences("demo", nullptr);
    Window prefs = gw::dialog_slots().preferences;
    ok &= picture(prefs, "preferences_general");
    select_tab(prefs, 1);
    ok &= picture(prefs, "preferences_connection");
    auto lists = std::make_unique<gw::PrivacyLists>();
    lists->default_known = true;
    lists->default_text = gw::Lookup("All other users");
    lists->allowed = {{"cn=alice,o=Example", "Alice Archer"}, {"cn=dave,o=Example", "Dave Dunn"}};
    lists->denied = {{"cn=bob,o=Example", "Bob Baker"}};
    gw::hand_over_privacy_lists(std::move(lists));
    select_tab(prefs, 2);
    ok &= picture(prefs, "preferences_privacy");
    gw::press_button(gw::dialog_slots().privacy.load(), 1009);
    ok &= picture(last_dialog(host), "allow_user");
    gw::destroy_dialog(last_dialog(host));
    select_tab(prefs, 3);
    ok &= picture(prefs, "preferences_miscellaneous");
    gw::close_plugin_dialogs();

    gw::dialog_hooks().open_rename("zoe", "Work", "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m");
    ok &= picture(last_dialog(host), "rename");
    gw::destroy_dialog(last_dialog(host));

    {
        gw::RegistryLock lock;
        auto entry = std::make_unique<gw::ConferenceEntry>();
        entry->window_id = 7;
        entry->connection_id = connection->id;
        gw::add_conference(std::move(entry));
    }
    gw::dialog_hooks().open_invite(connection->id, 7);
    ok &= picture(last_dialog(host), "invite");
    gw::destroy_dialog(last_dialog(host));

    auto *conference = reinterpret_cast<NMCONFERENCE>(uintptr_t{0x5150});
    gw::add_pending_invitation(connection->id, conference);
    std::string echo = std::to_string(connection->id) + ":" +
                       gw::escape_field("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m") + ":" +
                       gw::conference_to_field(conference);
    char *copy = static_cast<char *>(std::malloc(echo.size() + 1));
    std::memcpy(copy, echo.c_str(), echo.size() + 1);
    gw::handle_open_conference_ask(copy);
    ok &= picture(last_dialog(host), "invitation");
    gw::destroy_dialog(last_dialog(host));
    gw::claim_pending_invitation(connection->id, conference);
    return ok ? 0 : 1;
}
