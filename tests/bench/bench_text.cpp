// Throughput of the message text converters on a 200-byte chat message, a
// 4 KB message and a 1 MB document, in MB/s, with the peak heap use of one
// conversion as a multiple of the input ("peak_per_input_byte", allocations
// through operator new).
#include "text/escape.h"
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"

#include "bench_inputs.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// ---- heap accounting ----------------------------------------------------------

namespace {
// Bytes in use as the callers requested them, without the headers, and their highest total since
// g_peak was last set. Both are atomic because operator new can be called from several threads.
std::atomic<size_t> g_live{0}, g_peak{0};
// Room in front of each block for its size. A full maximum alignment is used, so the address after
// it is as well aligned as the one malloc returned.
constexpr size_t kHeader = alignof(std::max_align_t);

void *counted_alloc(size_t size) {
    auto *p = static_cast<unsigned char *>(std::malloc(size + kHeader));
    if (!p) return nullptr;
    *reinterpret_cast<size_t *>(p) = size;
    // fetch_add returns the old total, so the size is added once more: with 100 bytes live, a
    // block of 40 gives 140.
    size_t live = g_live.fetch_add(size) + size;
    size_t peak = g_peak.load();
    // A failed exchange reloads peak with the current value, so the loop ends once this total is
    // stored or another thread has recorded one at least as high.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p + kHeader;
}

// Takes only pointers from counted_alloc(), since it steps back over the header to find the size
// and the address malloc gave. Null is accepted, as delete requires.
void counted_free(void *q) {
    if (!q) return;
    auto *p = static_cast<unsigned char *>(q) - kHeader;
    g_live.fetch_sub(*reinterpret_cast<size_t *>(p));
    std::free(p);
}
} // namespace

// The whole family is replaced together: a block from one of these forms carries a header, so it
// must come back through counted_free(). The sized forms ignore their argument, as the header has
// the size.
void *operator new(size_t size) {
    if (void *p = counted_alloc(size)) return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return counted_alloc(size); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return counted_alloc(size); }
void operator delete(void *p) noexcept { counted_free(p); }
void operator delete[](void *p) noexcept { counted_free(p); }
void operator delete(void *p, size_t) noexcept { counted_free(p); }
void operator delete[](void *p, size_t) noexcept { counted_free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { counted_free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { counted_free(p); }

namespace {

using gw_bench::html_of_size;
using gw_bench::rtf_of_size;

// ---- measuring ----------------------------------------------------------------------

template <typename Convert>
void run(benchmark::State &state, const std::string &input, Convert convert) {
    {
        size_t before = g_live.load();
        // The peak is lowered to the current level, so the input and the allocations made while
        // building it do not count towards the conversion.
        g_peak.store(before);
        std::string out = convert(input);
        benchmark::DoNotOptimize(out);
        state.counters["peak_per_input_byte"] =
            double(g_peak.load() - before) / double(input.size());
        // Eight times the input plus 64 KB: a 4096-byte message may use 98304 bytes. The fixed
        // part keeps small inputs from failing on constant overhead.
        state.counters["peak_limit_met"] =
            (g_peak.load() - before) <= 8 * input.size() + 65536 ? 1 : 0;
    }
    // The conversion measured above lies outside this loop, so it is not timed. The accounting in
    // operator new still is part of each timed conversion.
    for (auto _ : state) {
        std::string out = convert(input);
        benchmark::DoNotOptimize(out.data());
    }
    // The library multiplies the value by the iterations and divides by the time, so the size of
    // one input is given here.
    state.counters["MB/s"] = benchmark::Counter(double(input.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input_bytes"] = double(input.size());
}

void RtfToHtml(benchmark::State &state) {
    std::string input = rtf_of_size(static_cast<size_t>(state.range(0)));
    bool wide = state.range(1) != 0;
    run(state, input, [wide](const std::string &s) { return gw::rtf_to_html(s, wide); });
}

void HtmlToRtf(benchmark::State &state) {
    std::string input = html_of_size(static_cast<size_t>(state.range(0)));
    bool wide = state.range(1) != 0;
    run(state, input, [wide](const std::string &s) { return gw::html_to_rtf(s, wide); });
}

// The whole outgoing path of a message after the host's text: escape,
// convert, strip, unescape.
void OutgoingPath(benchmark::State &state) {
    std::string input = html_of_size(static_cast<size_t>(state.range(0)));
    run(state, input, [](const std::string &s) {
        return gw::html_unescape(gw::strip_tags(gw::html_to_rtf(gw::rtf_escape(s), true)));
    });
}

// Registers six runs, each size with both settings. The order of the arguments is what the
// benchmarks read as range(0) and range(1).
void Sizes(benchmark::internal::Benchmark *b) {
    for (int64_t size : {200, 4096, 1 << 20})
        for (int64_t wide : {0, 1})
            b->Args({size, wide});
    b->ArgNames({"bytes", "wide"});
}

BENCHMARK(RtfToHtml)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(HtmlToRtf)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
// Only a size is passed, because this path always converts with wide set to true.
BENCHMARK(OutgoingPath)
    ->Arg(200)
    ->Arg(4096)
    ->Arg(1 << 20)
    ->ArgName("bytes")
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
