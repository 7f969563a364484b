// The send latency's rows of the benchmark table (./dev bench), one line
// each: name|value|unit|goal. A run is a series of messages from demo to
// demo2, each finding the worker asleep; the goal holds for the 99th
// percentile of every run, so the worst run's is the row checked.
//   bench_conversations_rows [runs]   (10 by default, at least 3)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "latency_session.h"

namespace {

// 100 messages of about 15 ms each: a run takes 1.5 s, and its p99 is the
// second slowest message.
constexpr int kMessagesPerRun = 100;

} // namespace

int main(int argc, char **argv) {
    int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
    gw_bench::LatencySession session;
    if (!session.ready()) return 1;
    // The session's first message runs cold (the first use of its code and
    // data, several times slower): it is sent before the runs, unmeasured.
    if (!session.send()) return 1;
    std::vector<double> all;
    double worst_p99 = 0, best_p99 = 0;
    for (int r = 0; r < runs; ++r) {
        std::vector<double> run;
        for (int i = 0; i < kMessagesPerRun; ++i) {
            auto sent = session.send();
            if (!sent) {
                std::fprintf(stderr, "send latency: a message never reached the service\n");
                return 1;
            }
            run.push_back(sent->total_us);
        }
        double p99 = gw_bench::spread(run).p99;
        worst_p99 = r == 0 ? p99 : std::max(worst_p99, p99);
        best_p99 = r == 0 ? p99 : std::min(best_p99, p99);
        all.insert(all.end(), run.begin(), run.end());
    }
    std::printf("send latency, worker idle, median|%.1f|µs|-\n", gw_bench::spread(all).median);
    std::printf("send latency, worker idle, p99 worst of %d runs|%.1f|µs|<200\n", runs, worst_p99);
    std::printf("send latency, worker idle, p99 best run|%.1f|µs|-\n", best_p99);
    return 0;
}
