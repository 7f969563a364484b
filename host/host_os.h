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
// Ends the process with `code` once everything is flushed. On Windows it
// skips the exit handlers: under Wine the threads library's exit-time
// clean-up can wait for ever on a lock a thread ended by the exit held.
[[noreturn]] void end_process(int code);

} // namespace gw::testing

#endif
