// The few system facts the hosts need beyond the platform layer.
#ifndef GW_HOST_HOST_OS_H
#define GW_HOST_HOST_OS_H

#include <string>

namespace gw::testing {

// The system's id of the calling thread (as debuggers and logs show it).
unsigned long os_thread_id();
// Full path of the running executable, UTF-8; empty when it cannot be told.
std::string executable_path();
// Whether standard input / output is an interactive terminal.
bool stdin_is_terminal();
bool stdout_is_terminal();

} // namespace gw::testing

#endif
