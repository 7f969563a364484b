// Process-wide state of the plug-in frame that other subsystems read.
#ifndef GW_HOSTAPI_PLUGIN_STATE_H
#define GW_HOSTAPI_PLUGIN_STATE_H

#include <string>

namespace gw {

// Directory of the user's settings from the "load" record, ending in a
// separator; empty before "load" and after "unload".
std::string settings_directory();
void set_settings_directory(const std::string &dir);

// Wide-character mode: texts exchanged with windows and message boxes are
// UTF-8 and the wide Windows functions are used. Decided at "load";
// always on natively.
bool wide_character_mode();
void set_wide_character_mode(bool on);

} // namespace gw

#endif
