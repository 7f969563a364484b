// Time of "stop" with 1 and with 5 online connections: the module loaded and
// driven as a host drives it, against the simulated service. Each figure is
// the median of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/temp_dir.h"
#include "host/test_host.h"
#include "platform/platform.h"

namespace {

const char *const kUsers[] = {"demo", "demo2", "alice", "bob", "carol"};

std::string settings_file(int accounts) {
    std::string ini = "[novell]\r\n";
    for (int i = 0; i < accounts; ++i) {
        std::string user = kUsers[i];
        ini += "[profile " + std::to_string(i) + "]\r\nusername=" + user + "\r\npassword=" + user +
               "\r\nserver=sim.local\r\nport=8300\r\nauto_connect=1\r\n";
    }
    return ini;
}

// One round: start, wait for every login, then time "stop". Negative when
// the connections never came up.
double stop_ms(int accounts) {
    gw::testing::TempDir settings{"gw-bench-stop"};
    gw::testing::TestHost host;
    std::string error;
    if (!host.load(platform::module_directory() + gw::testing::kPluginFileName, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return -1;
    }
    host.set_directories(settings.dir(), gw::testing::host_path(GW_LANGUAGE_DIR));
    gw::testing::write_file(settings.path() / "novell.ini", settings_file(accounts));
    host.call_main("load");
    host.call_main("start");
    bool up = host.wait_for_count("connectionUpdate", static_cast<size_t>(accounts));
    for (int i = 0; up && i < accounts; ++i)
        up = host.wait_for("messageReceive",
                           [](const gw::testing::Call &c) {
                               return c.str("text").find("now connected") != std::string::npos;
                           })
                 .has_value();
    auto start = std::chrono::steady_clock::now();
    host.call_main("stop");
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    host.call_main("unload");
    host.unload_module();
    return up ? ms : -1;
}

// The median of `rounds` rounds, or a negative number when a round could
// not connect.
double median_stop_ms(int accounts, int rounds) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r)
        times.push_back(stop_ms(accounts));
    std::sort(times.begin(), times.end());
    return times.front() < 0 ? -1 : times[times.size() / 2];
}

} // namespace

// bench_stop prints a table of its own; bench_stop_rows the rows of
// ./dev bench ("name|value|unit|goal"), with the rounds as its argument.
int main(int argc, char **argv) {
    int rounds = 7;
#ifdef GW_BENCH_ROWS
    if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
#else
    (void)argc;
    (void)argv;
    std::printf("figure                      median ms  goal\n");
#endif
    for (int accounts : {1, 5}) {
        double ms = median_stop_ms(accounts, rounds);
        const char *noun = accounts == 1 ? "connection" : "connections";
#ifdef GW_BENCH_ROWS
        if (ms < 0)
            std::fprintf(stderr, "stop, %d online %s: failed to connect\n", accounts, noun);
        else
            std::printf("stop, %d online %s|%.2f|ms|<15\n", accounts, noun, ms);
#else
        if (ms < 0)
            std::printf("stop, %d online %-11s failed to connect\n", accounts, noun);
        else
            std::printf("stop, %d online %-11s %9.2f  < 15 ms\n", accounts, noun, ms);
#endif
    }
    return 0;
}
