#include "engine/time_stamp.h"

#include "platform/platform.h"

namespace gw {

std::string presence_time_stamp_from_ctime(std::string text) {
    // Some run-times pad a one-digit day with a blank, others with a zero.
    if (text.size() > 8 && text[8] == ' ') text[8] = '0';
    return text;
}

std::string presence_time_stamp() {
    return presence_time_stamp_from_ctime(platform::local_ctime());
}

} // namespace gw
