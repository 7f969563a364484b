/*
 * Answers the host's questions about its process on Linux through system calls and /proc.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/host_os.h"

namespace gw::testing {

unsigned long os_thread_id() { return static_cast<unsigned long>(syscall(SYS_gettid)); }

std::string executable_path() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminating zero, so the string is built from the count.
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

bool stdin_is_terminal() { return isatty(0) == 1; }
bool stdout_is_terminal() { return isatty(1) == 1; }

void end_process(int code) { std::exit(code); }

} // namespace gw::testing
