// The English language pack's resource script, compiled into the program
// (dialog_script.cpp is generated from it at configure time).
#ifndef GW_HOST_DIALOG_SCRIPT_H
#define GW_HOST_DIALOG_SCRIPT_H

#include <string_view>

namespace gw::gwhost {

std::string_view dialog_script();

} // namespace gw::gwhost

#endif
