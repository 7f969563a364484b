// Message latency through the plug-in, with the worker idle between
// messages. Prints the median and the 99th percentile of each path.
//   bench_conversations [messages]   (300 by default, at least 10)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "latency_session.h"

namespace {

void report(const char *what, const std::vector<double> &us) {
    gw_bench::Spread s = gw_bench::spread(us);
    std::printf("%-38s n=%zu  median %7.1f us  p90 %7.1f us  p99 %7.1f us  max %7.1f us\n", what,
                s.n, s.median, s.p90, s.p99, s.max);
}

} // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    gw_bench::LatencySession session;
    if (!session.ready()) return 1;
    std::vector<double> send_us, receive_us, queue_us;
    for (int i = 0; i < rounds; ++i) {
        auto sent = session.send();
        if (!sent) break;
        send_us.push_back(sent->total_us);
        queue_us.push_back(sent->request_us);
        auto received = session.receive();
        if (!received) break;
        receive_us.push_back(*received);
    }
    if (!send_us.empty()) report("medium_messageSend -> NMSendMessage", send_us);
    if (!receive_us.empty()) report("event 108 -> messageReceive", receive_us);
    if (!queue_us.empty()) report("  of which the request itself", queue_us);
    return send_us.empty() || receive_us.empty() ? 1 : 0;
}
