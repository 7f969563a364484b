// The text converters' rows of the benchmark table (./dev bench), one line
// each: name|value|unit|goal. Throughput is the best of `rounds` rounds on a
// 1 MB document; the limit row is a plain loop that only reads every byte.
//   bench_text_rows [rounds]            print the rows
//   bench_text_rows write-rtf FILE      write the RTF document (for peers)
//   bench_text_rows once NAME TIMES     run one converter TIMES times (for
//                                       counting instructions)
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"

#include "bench_inputs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr size_t kSize = 1 << 20;

struct Converter {
    const char *name;
    const char *goal; // in MB/s
    bool rtf_input;
    std::function<std::string(const std::string &)> run;
};

const Converter kConverters[] = {
    {"rtf_to_html, 1 MB, not wide", ">=1000", true,
     [](const std::string &s) { return gw::rtf_to_html(s, false); }},
    {"rtf_to_html, 1 MB, wide", ">=500", true,
     [](const std::string &s) { return gw::rtf_to_html(s, true); }},
    {"html_to_rtf, 1 MB, not wide", ">=600", false,
     [](const std::string &s) { return gw::html_to_rtf(s, false); }},
    {"html_to_rtf, 1 MB, wide", ">=400", false,
     [](const std::string &s) { return gw::html_to_rtf(s, true); }},
};

volatile size_t g_sink;

// Bytes per second of the best round.
template <typename Work> double best_rate(int rounds, size_t bytes, Work work) {
    double best = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        int times = 0;
        double elapsed = 0;
        do { // at least 50 ms per round
            work();
            ++times;
            elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 0.05);
        double rate = double(bytes) * times / elapsed;
        if (rate > best) best = rate;
    }
    return best;
}

// What reading every byte once costs: a loop that sums them.
size_t byte_scan(const std::string &s) {
    size_t sum = 0;
    for (unsigned char c : s)
        sum += c;
    return sum;
}

} // namespace

int main(int argc, char **argv) {
    const std::string rtf = gw_bench::rtf_of_size(kSize), html = gw_bench::html_of_size(kSize);
    if (argc == 3 && std::strcmp(argv[1], "write-rtf") == 0) {
        std::ofstream(argv[2], std::ios::binary) << rtf;
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "once") == 0) {
        for (const Converter &c : kConverters) {
            if (std::strcmp(c.name, argv[2]) != 0) continue;
            for (int k = std::atoi(argv[3]); k > 0; --k)
                g_sink = c.run(c.rtf_input ? rtf : html).size();
            return 0;
        }
        return 2;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    for (const Converter &c : kConverters) {
        const std::string &input = c.rtf_input ? rtf : html;
        double rate = best_rate(rounds, input.size(), [&] { g_sink = c.run(input).size(); });
        std::printf("%s|%.0f|MB/s|%s\n", c.name, rate / 1e6, c.goal);
    }
    double scan = best_rate(rounds, rtf.size(), [&] { g_sink = byte_scan(rtf); });
    std::printf("limit: byte scan, 1 MB|%.0f|MB/s|-\n", scan / 1e6);
    return 0;
}
