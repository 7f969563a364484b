#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "host/host_os.h"

namespace gw::testing {

unsigned long os_thread_id() { return GetCurrentThreadId(); }

std::string executable_path() {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 4);
    if (n == 0 || n >= MAX_PATH * 4) return {};
    int len =
        WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (len <= 0) return {};
    std::string out(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), out.data(), len, nullptr, nullptr);
    return out;
}

namespace {
bool is_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}
} // namespace

bool stdin_is_terminal() { return is_console(STD_INPUT_HANDLE); }
// Windows consoles of the host's era do not take the terminal's escape
// sequences, so styled text stays plain there.
bool stdout_is_terminal() { return false; }

void end_process(int code) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    std::_Exit(code);
}

} // namespace gw::testing
