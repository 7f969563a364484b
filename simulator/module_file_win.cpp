/*
 * Locates the directory of this module, reads whole files and pins the module, using the
 * wide-character Windows calls. Paths are UTF-8 outside and converted on the way in and out.
 */
#include "simulator/module_file.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace nmsim {

namespace {

HMODULE this_module(DWORD extra_flags) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | extra_flags,
                       reinterpret_cast<LPCWSTR>(&module_directory), &module);
    return module;
}

std::wstring widen(const std::string &s) {
    // With length -1 the count includes the terminator, so "ab" gives 3 and the last character is
    // cut off again below.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

std::string narrow(const std::wstring &w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

} // namespace

std::string module_directory() {
    // Leaves the reference count alone, so no FreeLibrary is owed for this handle.
    HMODULE module = this_module(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
    if (!module) return {};
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
    // A result equal to the buffer size means the path was cut short.
    if (n == 0 || n >= buf.size()) return {};
    std::wstring path(buf.data(), n);
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : narrow(path.substr(0, slash + 1));
}

bool read_file(const std::string &path, std::string &out) {
    FILE *f = _wfopen(widen(path).c_str(), L"rb");
    if (!f) return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

void pin_module() { this_module(GET_MODULE_HANDLE_EX_FLAG_PIN); }

} // namespace nmsim
