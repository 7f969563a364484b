// The one shape of every C entry point of the plug-in (the exported
// functions, the callbacks handed to the host and to the service library):
// the body runs inside guarded(), so no exception ever crosses into C code.
// A failure is logged with the entry point's name and answered with the
// entry point's neutral result.
#ifndef GW_HOSTAPI_BOUNDARY_H
#define GW_HOSTAPI_BOUNDARY_H

#include <exception>
#include <utility>

namespace gw {

// Writes "<entry point>: <what went wrong>" to the debugging log.
void log_boundary_failure(const char *entry_point, const char *what) noexcept;

// body() or, when it throws, `neutral`.
template <class Result, class Body>
Result guarded(const char *entry_point, Result neutral, Body &&body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception &e) {
        log_boundary_failure(entry_point, e.what());
    } catch (...) {
        log_boundary_failure(entry_point, "unknown exception");
    }
    return neutral;
}

} // namespace gw

#endif
