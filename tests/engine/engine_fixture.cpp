#include "engine_fixture.h"

#include <thread>

#include "engine/commands.h"
#include "engine/engine.h"
#include "engine/service_library.h"
#include "fake_service.h"
#include "hostapi/host_api.h"
#include "settings/language.h"
#include "settings/settings_file.h"

namespace enginetest {

void EngineFixture::SetUp() {
    gw::set_host_send(TestHost::send_function());
    gw::LoadLanguage(host_path(GW_LANGUAGE_DIR).c_str());
    gw::reset_profiles_for_start();
    clear_engine();
    // Comes last, so that host calls made during the setup do not show up in a test's counts.
    host.clear_calls();
}

void EngineFixture::TearDown() {
    clear_engine();
    gw::set_command_observer({});
    fake::uninstall();
    gw::set_host_send(nullptr);
}

void EngineFixture::clear_engine() {
    gw::stop_worker();
    gw::engine_reset_for_start();
    gw::engine_note_section_contacts();
    gw::engine_release_noted_section_contacts();
    gw::RegistryLock lock;
    for (gw::ConferenceEntry *e : gw::conferences()) {
        gw::remove_conference(e);
    }
}

gw::AccountProfile *EngineFixture::account(const std::string &name,
                                           const std::function<void(gw::AccountProfile &)> &set) {
    gw::AccountProfile *p = gw::find_or_create_profile(name);
    gw::with_profile(*p, [&](gw::AccountProfile &a) {
        a.password = "secret";
        a.server = "server.example";
        a.port = "8300";
        // Runs after the defaults, so a test can override them.
        if (set) set(a);
    });
    return p;
}

std::vector<std::string> EngineFixture::lines(int id, int window) const {
    std::vector<std::string> out;
    for (const Call &c : host.calls("messageReceive")) {
        if (c.num("conn") != id || c.str("type") != "information_standard") continue;
        if (window == -1 ? c.str("window_name") != "status" : c.num("window") != window) continue;
        out.push_back(c.str("text"));
    }
    return out;
}

bool EngineFixture::wait_for_line(int id, const std::string &text, int window) const {
    return eventually([&] {
        for (const std::string &l : lines(id, window))
            if (l == text) return true;
        return false;
    });
}

bool EngineFixture::eventually(const std::function<bool()> &cond,
                               std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace enginetest
