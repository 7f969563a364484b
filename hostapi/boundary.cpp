#include "hostapi/boundary.h"

#include <string>

#include "platform/platform.h"

namespace gw {

void log_boundary_failure(const char *entry_point, const char *what) noexcept {
    try {
        platform::debug_log(std::string(entry_point ? entry_point : "?") + ": " +
                            (what ? what : ""));
    } catch (...) {
        // Out of memory while reporting: the failure goes unlogged.
    }
}

} // namespace gw
