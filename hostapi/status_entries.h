// The medium's six status entries in registration order: the name the host
// knows each by, its class and its image resource. The first five take their
// display texts from the language and are renamed when it changes.
#ifndef GW_HOSTAPI_STATUS_ENTRIES_H
#define GW_HOSTAPI_STATUS_ENTRIES_H

namespace gw {

struct StatusEntrySpec {
    const char *name;
    int status_class;
    int image;
    bool translated;
};

extern const StatusEntrySpec kStatusEntries[6];

} // namespace gw

#endif
