#include "engine/presence_code.h"

namespace gw {

PresenceOfCode presence_of_code(int code) {
    switch (code) {
    case 0:
    case 1:
        return {0, 0, "offline", 0, nullptr, nullptr};
    case 2:
        return {1, 0, "online", 10, nullptr, nullptr};
    case 3:
        return {1, 1, "busy", 5, "infoContactAway", "infoContactAwayReason"};
    case 5:
        return {1, 1, "idle", 5, "infoContactIdle", "infoContactIdleReason"};
    default:
        return {1, 1, "away", 5, "infoContactAway", "infoContactAwayReason"};
    }
}

} // namespace gw
