// The simulated server's state as JSON text, for tests that check what
// reached the server. The state may grow between asking its size and reading
// it, so it is read again until it fits.
#ifndef GW_TESTS_SUPPORT_SERVER_STATE_H
#define GW_TESTS_SUPPORT_SERVER_STATE_H

#include <string>

#include "simulator/nmsim_control.h"

namespace gw_test {

inline std::string server_state_text() {
    std::string text;
    for (int size = NMSimServerState(nullptr, 0); size > 0;) {
        text.assign(static_cast<size_t>(size) + 1, '\0');
        int now = NMSimServerState(text.data(), size + 1);
        if (now <= size) {
            text.resize(static_cast<size_t>(now > 0 ? now : 0));
            return text;
        }
        size = now;
    }
    return {};
}

} // namespace gw_test

#endif
