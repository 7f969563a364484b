#include "engine/service_library.h"

#include <atomic>
#include <mutex>

#include "platform/platform.h"

namespace gw {

namespace {

// A failing stand-in for any function of the library: every NMERR function
// answers 1 (failure); NMAreConferencesEqual answers 0 (not equal).
template <typename F> struct Failing;
template <typename R, typename... A> struct Failing<R(NM_CALL *)(A...)> {
    static R NM_CALL call(A...) {
        if constexpr (std::is_same_v<R, int>)
            return 1;
        else
            return R{};
    }
};

int NM_CALL conferences_never_equal(NMCONFERENCE, NMCONFERENCE) { return 0; }

ServiceApi make_failing() {
    ServiceApi api;
#define GW_NM_FAIL(name) api.name = &Failing<decltype(&::name)>::call;
    GW_NM_FUNCTIONS(GW_NM_FAIL)
#undef GW_NM_FAIL
    api.NMAreConferencesEqual = &conferences_never_equal;
    return api;
}

// The bound table is written at "start"/"stop" on the UI thread while no
// other plug-in thread runs; the pointer to the table in use is atomic so
// that tests can swap it.
ServiceApi g_bound = make_failing();
std::atomic<const ServiceApi *> g_active{&g_bound};
void *g_library = nullptr;

} // namespace

const ServiceApi &nm() { return *g_active.load(); }

ServiceApi failing_service_api() { return make_failing(); }

void set_service_api(const ServiceApi *api) { g_active.store(api ? api : &g_bound); }

const char *service_library_file_name() {
#if defined(_WIN32)
    return "nmenv1.dll";
#else
    return "libnmenv1.so";
#endif
}

bool bind_service_library(const std::string &directory) {
    unbind_service_library();
    if (directory.empty()) return false;
    g_library = platform::library_open(directory + service_library_file_name());
    if (!g_library) return false;
    bool complete = true;
    ServiceApi api = make_failing();
#define GW_NM_BIND(name)                                                                           \
    if (void *p = platform::library_symbol(g_library, #name))                                      \
        api.name = reinterpret_cast<decltype(&::name)>(p);                                         \
    else                                                                                           \
        complete = false;
    GW_NM_FUNCTIONS(GW_NM_BIND)
#undef GW_NM_BIND
    g_bound = api;
    return complete;
}

void unbind_service_library() {
    g_bound = make_failing();
    if (g_library) {
        platform::library_close(g_library);
        g_library = nullptr;
    }
}

bool service_library_bound() { return g_library != nullptr; }

} // namespace gw
