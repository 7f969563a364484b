#include "hostapi/status_entries.h"

namespace gw {

const StatusEntrySpec kStatusEntries[6] = {
    {"Available", 2, 111, true}, {"Away", 1, 114, true},   {"Busy", 1, 113, true},
    {"Invisible", 1, 115, true}, {"Custom", 1, 114, true}, {"Offline", 4, 112, false},
};

} // namespace gw
