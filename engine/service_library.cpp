#include "engine/service_library.h"

#include <atomic>
#include <memory>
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

// The binding in use: the library and the table resolved from it. Replaced
// at "start" and "unload" on the UI thread; a thread that may still call the
// library after that (an abandoned worker) holds a copy, so the library stays
// loaded and its table stays valid until that thread lets go.
struct Binding {
    void *library = nullptr;
    ServiceApi api = make_failing();
    Binding() = default;
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;
    ~Binding() {
        if (library) platform::library_close(library);
    }
};

const ServiceApi g_failing = make_failing();
std::mutex g_binding_mutex;             // guards the two below
std::shared_ptr<Binding> g_binding;     // null while unbound
const ServiceApi *g_override = nullptr; // a test's table, or null
std::atomic<const ServiceApi *> g_active{&g_failing};

void activate() {
    g_active.store(g_override ? g_override : g_binding ? &g_binding->api : &g_failing);
}

} // namespace

const ServiceApi &nm() { return *g_active.load(); }

ServiceApi failing_service_api() { return make_failing(); }

void set_service_api(const ServiceApi *api) {
    std::lock_guard<std::mutex> lock(g_binding_mutex);
    g_override = api;
    activate();
}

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
    auto binding = std::make_shared<Binding>();
    binding->library = platform::library_open(directory + service_library_file_name());
    if (!binding->library) return false;
    bool complete = true;
#define GW_NM_BIND(name)                                                                           \
    if (void *p = platform::library_symbol(binding->library, #name))                               \
        binding->api.name = reinterpret_cast<decltype(&::name)>(p);                                \
    else                                                                                           \
        complete = false;
    GW_NM_FUNCTIONS(GW_NM_BIND)
#undef GW_NM_BIND
    std::lock_guard<std::mutex> lock(g_binding_mutex);
    g_binding = std::move(binding);
    activate();
    return complete;
}

void unbind_service_library() {
    std::shared_ptr<Binding> last;
    {
        std::lock_guard<std::mutex> lock(g_binding_mutex);
        last = std::move(g_binding);
        g_binding.reset();
        activate();
    }
    // The library is closed here unless a thread still holds it.
}

bool service_library_bound() {
    std::lock_guard<std::mutex> lock(g_binding_mutex);
    return g_binding != nullptr;
}

std::shared_ptr<const void> hold_service_library() {
    std::lock_guard<std::mutex> lock(g_binding_mutex);
    return g_binding;
}

} // namespace gw
