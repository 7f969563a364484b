// Reading and writing a large settings file: "start" (list emptied, file
// read, every account announced) and "stop" (file rewritten) for 1,000,
// 4,000 and 16,000 accounts, with a host that only counts what it is sent.
// Each figure is the best of three rounds.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "host/temp_dir.h"
#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "settings/account_profile.h"
#include "settings/settings_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Cleared just before each timed load, so that afterwards it holds the calls of that load alone.
std::atomic<long> g_host_calls{0};
int GW_CDECL counting_host(char *, char *, void *) {
    ++g_host_calls;
    return 0;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rebuilds the list from nothing with predictable values: the server number repeats every 7
// accounts and the hour every 24, so account 25 gets server gw4 and "back at 1".
void fill(int count, bool passwords) {
    gw::reset_profiles_for_start();
    for (int i = 0; i < count; ++i) {
        gw::AccountProfile *p = gw::find_or_create_profile("user" + std::to_string(i));
        gw::with_profile(*p, [&](gw::AccountProfile &q) {
            if (passwords) q.password = "secret " + std::to_string(i);
            q.server = "gw" + std::to_string(i % 7) + ".example.org";
            q.port = "8300";
            q.status_text = "back at " + std::to_string(i % 24);
            q.last_connect = 1700000000u + static_cast<unsigned>(i);
        });
    }
}

} // namespace

int main() {
    gw::testing::TempDir dir{"gw-bench-settings"};
    gw::set_host_send(counting_host);
    gw::set_settings_directory(dir.dir());
    for (bool passwords : {false, true})
        for (int count : {1000, 4000, 16000}) {
            // Larger than any real timing, so the first round always replaces them.
            double save_ms = 1e30, load_ms = 1e30;
            for (int round = 0; round < 3; ++round) {
                fill(count, passwords);
                auto start = Clock::now();
                gw::save_settings();
                save_ms = std::min(save_ms, ms_since(start));
                // Without this the accounts from fill() would still be listed and the size check
                // below could pass without anything being read. It stands outside the timed span.
                gw::reset_profiles_for_start();
                g_host_calls = 0;
                start = Clock::now();
                gw::load_settings();
                load_ms = std::min(load_ms, ms_since(start));
                // A figure counts only if every account came back and the host got exactly one
                // call for each; otherwise the run ends with exit code 1.
                if (gw::listed_profiles().size() != static_cast<size_t>(count) ||
                    g_host_calls != count) {
                    std::fprintf(stderr, "settings bench: %zu accounts read of %d\n",
                                 gw::listed_profiles().size(), count);
                    return 1;
                }
            }
            std::printf("settings %5d accounts%s: start (read) %8.2f ms, save %8.2f ms\n", count,
                        passwords ? " with passwords" : "               ", load_ms, save_ms);
            std::fflush(stdout);
        }
    // Puts the shared state back while the temporary directory still exists; dir is destroyed only
    // when main returns.
    gw::reset_profiles_for_start();
    gw::set_settings_directory("");
    gw::set_host_send(nullptr);
    return 0;
}
