// Knows which record each host event carries: how many bytes of it to copy
// and how to read it into named fields.
#ifndef GW_HOST_RECORD_DECODER_H
#define GW_HOST_RECORD_DECODER_H

#include <string>
#include <vector>

#include "host/record_fields.h"

namespace gw::testing {

// The record's bytes: the struct's size for the events whose record is
// known, else the size at offset 0 when it is plausible; empty for none.
std::vector<unsigned char> copy_record(const std::string &event, const void *record);

// The record read into fields while its strings are still alive. Unknown
// events and absent records give no fields.
Fields decode_record(const std::string &event, const void *record);

} // namespace gw::testing

#endif
