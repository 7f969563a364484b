// The time stamp of presence lines.
#ifndef GW_ENGINE_TIME_STAMP_H
#define GW_ENGINE_TIME_STAMP_H

#include <string>

namespace gw {

// Local time as "Wed Jun 01 14:03:09 2005": always 24 characters, the day
// of the month with a leading zero.
std::string presence_time_stamp();

// The same form made from a ctime text ("Wed Jun  1 14:03:09 2005").
std::string presence_time_stamp_from_ctime(std::string ctime_text);

} // namespace gw

#endif
