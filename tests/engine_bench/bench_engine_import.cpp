// The login import of a large contact list: plug-in time for 1,000, 10,000
// and 50,000 contacts in 4 folders, with the simulated service bound and a host
// that only counts what it is sent.
//
// Plug-in time = time of import_contact_list minus the time the same service
// calls take on their own (measured by walking the folders the same way);
// each figure is the best of several rounds.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/contact_import.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/service_library.h"
#include "engine/worker.h"
#include "events/event_callback.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "simulator/nmsim_control.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long> g_host_calls{0};
int GW_CDECL counting_host(char *, char *, void *) {
    ++g_host_calls;
    return 0;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The service calls of the import without the plug-in's work.
double service_walk_ms(NMUSER user) {
    const gw::ServiceApi &nm = gw::nm();
    auto start = Clock::now();
    NMFOLDER root = nullptr;
    nm.NMGetRootFolder(user, &root);
    auto walk = [&](NMFOLDER folder, bool is_root) {
        int n = 0;
        nm.NMGetFolderContactsCount(folder, 1, &n);
        for (int i = 0; i < n; ++i) {
            char buf[1024];
            unsigned short status = 0;
            NMCONTACT c = nullptr;
            nm.NMGetFolderContact(folder, i, &c);
            nm.NMGetContactDN(c, buf, sizeof buf);
            nm.NMGetDisplayContactID(c, buf, sizeof buf);
            nm.NMGetContactDisplayName(c, buf, sizeof buf);
            if (!is_root) nm.NMGetFolderName(folder, buf, sizeof buf);
            nm.NMGetContactStatus(c, &status, buf, sizeof buf);
            nm.NMReleaseContact(&c);
        }
    };
    walk(root, true);
    int m = 0;
    nm.NMGetSubFolderCount(root, &m);
    for (int f = 0; f < m; ++f) {
        NMFOLDER sub = nullptr;
        nm.NMGetSubFolder(root, f, &sub);
        walk(sub, false);
        nm.NMReleaseFolder(&sub);
    }
    nm.NMReleaseFolder(&root);
    return ms_since(start);
}

struct Figures {
    double import_ms, service_ms;
    size_t contacts;
};

Figures run(int per_folder, int repeats) {
    NMSimReset();
    NMSimLoadDefaultWorld();
    NMSimSetManualClock(1);
    NMSimSetCallLogging(0);
    NMSimAddContacts("demo", 4, per_folder);
    gw::nm().NMInitialize();
    gw::reset_profiles_for_start();
    gw::AccountProfile *p = gw::find_or_create_profile("demo");
    gw::with_profile(*p, [](gw::AccountProfile &a) {
        a.password = "demo";
        a.server = "sim";
        a.port = "8300";
    });
    gw::ConnectionPtr c = gw::create_connection("demo", std::nullopt, std::nullopt, std::nullopt);
    NMUSER user = nullptr;
    gw::nm().NMCreateUser(&user);
    gw::nm().NMSetUserAgent(user, gw::kUserAgent);
    gw::nm().NMLogin("demo", "demo", 0, "sim", 8300, &gw::service_event_callback, c->id, &user);
    c->user = user;
    c->state = 1;

    std::vector<double> imports, walks;
    size_t contacts = 0;
    for (int r = 0; r < repeats; ++r) {
        auto start = Clock::now();
        gw::import_contact_list(*c);
        imports.push_back(ms_since(start));
        contacts = c->contacts.size();
        walks.push_back(service_walk_ms(user));
        // Empty the registry for the next round.
        c->contacts.take_all();
        gw::engine_note_section_contacts();
        gw::engine_release_noted_section_contacts();
    }
    gw::nm().NMLogout(user);
    gw::nm().NMReleaseUser(&user);
    c->user = nullptr;
    gw::free_connection(c);
    gw::nm().NMDeInitialize();
    // The best of the rounds: the machine's other load only ever adds.
    return {*std::min_element(imports.begin(), imports.end()),
            *std::min_element(walks.begin(), walks.end()), contacts};
}

} // namespace

int main() {
    gw::testing::TestHost host; // parses the language file
    gw::set_host_send(gw::testing::TestHost::send_function());
    gw::LoadLanguage(GW_LANGUAGE_DIR);
    gw::set_host_send(&counting_host);
    if (!gw::bind_service_library(platform::module_directory())) {
        std::fprintf(stderr, "simulated service not found beside the program\n");
        return 1;
    }
    Figures small = run(250, 15);
    Figures large = run(2500, 7);
    Figures huge = run(12500, 3);
#ifdef GW_BENCH_ROWS
    // Rows of ./dev bench: name|value|unit|goal.
    std::printf("import, 1k contacts|%.2f|ms|-\n", small.import_ms);
    std::printf("import, 10k contacts|%.2f|ms|<20\n", large.import_ms);
    std::printf("import, 50k contacts|%.2f|ms|<100\n", huge.import_ms);
    std::printf("import, growth 10k over 1k|%.2f|x|<=10.5\n", large.import_ms / small.import_ms);
    std::printf("import, cost per contact 50k over 1k|%.2f|x|<=1.3\n",
                (huge.import_ms / huge.contacts) / (small.import_ms / small.contacts));
#else
    auto plugin = [](const Figures &f) { return std::max(0.0, f.import_ms - f.service_ms); };
    auto per_contact_us = [&](const Figures &f) { return 1000.0 * plugin(f) / f.contacts; };
    std::printf("contacts  import ms  service ms  plug-in ms  us per contact\n");
    for (const Figures *f : {&small, &large, &huge})
        std::printf("%8zu  %9.2f  %10.2f  %10.2f  %14.3f\n", f->contacts, f->import_ms,
                    f->service_ms, plugin(*f), per_contact_us(*f));
    std::printf("growth of plug-in time, 10x contacts: %.2f (goal <= 10.5)\n",
                plugin(large) / plugin(small));
    std::printf("cost per contact, 50k over 1k: %.2f (goal <= 1.3)\n",
                per_contact_us(huge) / per_contact_us(small));
    std::printf("host calls: %ld\n", g_host_calls.load());
#endif
    gw::set_host_send(nullptr);
    gw::unbind_service_library();
    return 0;
}
