// Throughput of the message text converters on a 200-byte chat message, a
// 4 KB message and a 1 MB document, in MB/s, with the peak heap use of one
// conversion as a multiple of the input ("peak_per_input_byte", allocations
// through operator new).
#include "text/escape.h"
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// ---- heap accounting ----------------------------------------------------------

namespace {
std::atomic<size_t> g_live{0}, g_peak{0};
constexpr size_t kHeader = alignof(std::max_align_t);

void *counted_alloc(size_t size) {
    auto *p = static_cast<unsigned char *>(std::malloc(size + kHeader));
    if (!p) return nullptr;
    *reinterpret_cast<size_t *>(p) = size;
    size_t live = g_live.fetch_add(size) + size;
    size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p + kHeader;
}

void counted_free(void *q) {
    if (!q) return;
    auto *p = static_cast<unsigned char *>(q) - kHeader;
    g_live.fetch_sub(*reinterpret_cast<size_t *>(p));
    std::free(p);
}
} // namespace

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

// ---- inputs ---------------------------------------------------------------------

const char kRtfHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset204 Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0"
    "\\blue0;}\r\n{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\lang1033"
    "\\f0\\fs20 ";

// A paragraph as chat clients write them: formatting words, accents as hex
// escapes, a Unicode escape, an emoticon code, a nested group.
const char kRtfParagraph[] =
    "Hello there, how is the caf\\'e9 today? \\b Bold words\\b0  and \\i italic ones\\i0 , "
    "\\cf2 red\\cf1  text, \\u8364? 5 <##icqimage0000> {\\*\\bkmkstart x}\\lang1049\\f1 "
    "\\'cf\\'f0\\'e8"
    "\\'e2\\'e5\\'f2\\lang1033\\f0  and plain text to round it off.\\par\r\n";

// A chat message carries a short header; documents the full one.
const char kShortRtfHeader[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\lang1033\\f0\\fs20 ";

std::string rtf_of_size(size_t size) {
    std::string s = size < 1024 ? kShortRtfHeader : kRtfHeader;
    const std::string_view paragraph = kRtfParagraph;
    while (s.size() + 1 < size)
        s += paragraph.substr(0, size - 1 - s.size());
    s += '}';
    return s;
}

const char kHtmlParagraph[] =
    "Hello there, how is the caf\xC3\xA9 today? <B>Bold words</B> and <I>italic ones</I>, "
    "<FONT COLOR=#ff0000 SIZE=3>red</FONT> text, \xE2\x82\xAC 5 &lt;tag&gt; &amp; more "
    "<FONT LANG=ru FACE=\"Arial\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</FONT>"
    "<FONT LANG=EN-US> plain text to round it off.</FONT><BR>";

std::string html_of_size(size_t size) {
    std::string s = "<HTML><BODY>";
    while (s.size() + sizeof kHtmlParagraph + 16 < size)
        s += kHtmlParagraph;
    while (s.size() + 14 < size)
        s += 'x';
    s += "</BODY></HTML>";
    return gw::rtf_escape(s);
}

// ---- measuring ----------------------------------------------------------------------

template <typename Convert>
void run(benchmark::State &state, const std::string &input, Convert convert) {
    {
        size_t before = g_live.load();
        g_peak.store(before);
        std::string out = convert(input);
        benchmark::DoNotOptimize(out);
        state.counters["peak_per_input_byte"] =
            double(g_peak.load() - before) / double(input.size());
        state.counters["peak_limit_met"] =
            (g_peak.load() - before) <= 8 * input.size() + 65536 ? 1 : 0;
    }
    for (auto _ : state) {
        std::string out = convert(input);
        benchmark::DoNotOptimize(out.data());
    }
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

void Sizes(benchmark::internal::Benchmark *b) {
    for (int64_t size : {200, 4096, 1 << 20})
        for (int64_t wide : {0, 1})
            b->Args({size, wide});
    b->ArgNames({"bytes", "wide"});
}

BENCHMARK(RtfToHtml)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(HtmlToRtf)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(OutgoingPath)
    ->Arg(200)
    ->Arg(4096)
    ->Arg(1 << 20)
    ->ArgName("bytes")
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
