// One session of the latency benchmarks: the plug-in's code in this process
// with accounts demo and demo2 online on the simulated service, and the
// service's send and event reads timed where they happen.
//
// One session at a time per process: the timing hooks are process-wide.
#ifndef GW_TESTS_LATENCY_SESSION_H
#define GW_TESTS_LATENCY_SESSION_H

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace gw_bench {

// How long each measure first lets the worker sleep, so that the message
// finds it waiting. The figures grow with it (the processors idle deeper),
// up to about this much.
inline constexpr std::chrono::milliseconds kWorkerIdle{15};

class LatencySession {
  public:
    LatencySession();
    ~LatencySession();
    LatencySession(const LatencySession &) = delete;
    LatencySession &operator=(const LatencySession &) = delete;

    // False when the service or a login failed (a message is on stderr).
    bool ready() const;

    struct Send {
        double total_us;   // "medium_messageSend" to NMSendMessage
        double request_us; // of which the request itself, until it returned
    };
    // A message from demo to demo2; nothing when it never reached the service.
    std::optional<Send> send();
    // Event 108 to the host's "messageReceive", for a message alice writes
    // to demo; nothing when it never arrived.
    std::optional<double> receive();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

struct Spread {
    size_t n = 0;
    double median = 0, p90 = 0, p99 = 0, max = 0;
};
// Of a non-empty set of samples; percentiles by nearest rank.
Spread spread(std::vector<double> samples);

} // namespace gw_bench

#endif
