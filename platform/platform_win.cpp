// Win32 implementation of the platform layer.
#include "platform/platform.h"

#include <windows.h>

#include <ctime>
#include <string>

namespace platform {

namespace {
HMODULE g_module = nullptr;

using MessageBoxHook = int(__cdecl *)(void *, const char *, const char *, unsigned);

// Converts in two passes, the first only to learn the size. The length -1 makes both counts
// include the terminator, so "ab" needs 3 units and the result is cut back to 2. Null and failed
// conversions give an empty string.
std::wstring widen(const char *utf8) {
    if (!utf8) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w.data(), n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

// Prefers the handle stored by set_module_handle and otherwise finds the module from this
// function's address. The reference count is left unchanged, so the result must not be passed to
// FreeLibrary.
HMODULE this_module() {
    if (g_module) return g_module;
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&this_module), &m);
    return m;
}
} // namespace

void set_module_handle(void *module) { g_module = static_cast<HMODULE>(module); }
void *module_handle() { return this_module(); }

namespace {
std::string resolve_module_directory() {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(this_module(), buf, static_cast<DWORD>(std::size(buf)));
    if (n == 0 || n >= std::size(buf)) return {};
    wchar_t full[MAX_PATH * 4];
    DWORD m = GetFullPathNameW(buf, static_cast<DWORD>(std::size(full)), full, nullptr);
    if (m == 0 || m >= std::size(full)) return {};
    std::wstring w(full, m);
    size_t sep = w.find_last_of(L"\\/");
    if (sep == std::wstring::npos) return {};
    w.resize(sep + 1);
    int len = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (len <= 0) return {};
    std::string out(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, out.data(), len, nullptr, nullptr);
    out.resize(static_cast<size_t>(len - 1));
    return out;
}
} // namespace

std::string module_directory() {
    static const std::string directory = resolve_module_directory();
    return directory;
}

void set_embedded_resources(const EmbeddedResource *, size_t) {}

std::vector<unsigned char> load_png_resource_bytes(int id) {
    HMODULE m = this_module();
    HRSRC res = FindResourceA(m, MAKEINTRESOURCEA(id), "PNG");
    if (!res) return {};
    DWORD size = SizeofResource(m, res);
    HGLOBAL h = LoadResource(m, res);
    // LockResource gives a pointer into the loaded module, with nothing to unlock or free. The
    // bytes are copied, so the result stays valid after the module is unloaded.
    const void *p = h ? LockResource(h) : nullptr;
    if (!p || size == 0) return {};
    const auto *b = static_cast<const unsigned char *>(p);
    return std::vector<unsigned char>(b, b + size);
}

// The image is loaded without LR_SHARED, so the caller owns it and must release it with
// destroy_icon. Null means that loading failed.
void *load_icon(int id, int size) {
    return LoadImageA(this_module(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0);
}

void destroy_icon(void *icon) {
    if (icon) DestroyIcon(static_cast<HICON>(icon));
}

void *library_open(const std::string &path) {
    // Full paths only, and the library's own dependencies are looked up
    // beside it rather than in the current directory.
    std::wstring w = widen(path.c_str());
    // The size test comes first so that w[1] exists. A bare name such as "foo.dll" has neither a
    // colon nor a double backslash there and is refused.
    bool absolute = w.size() > 2 && (w[1] == L':' || (w[0] == L'\\' && w[1] == L'\\'));
    if (!absolute) return nullptr;
    return LoadLibraryExW(w.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void *program_symbol(const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(nullptr), name));
}

void *library_symbol(void *library, const char *name) {
    return library ? reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name))
                   : nullptr;
}

void library_close(void *library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

// GetLastError is kept per thread and later Win32 calls may overwrite it, so ask on the failing
// thread right after the failure.
std::string library_error() { return "error " + std::to_string(GetLastError()); }

void sleep_ms(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

int64_t now_seconds() { return static_cast<int64_t>(time(nullptr)); }

// Counts from system start, so changes to the wall clock do not disturb measured waits.
int64_t monotonic_ms() { return static_cast<int64_t>(GetTickCount64()); }

std::string local_ctime() {
    time_t t = time(nullptr);
    const char *s = ctime(&t);
    if (!s) return {};
    std::string out(s);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

int message_box(void *owner, const char *text, const char *caption, unsigned style, bool wide) {
    auto hook = reinterpret_cast<MessageBoxHook>(program_symbol("gwhost_message_box"));
    if (hook) return hook(owner, text ? text : "", caption ? caption : "", style);
    if (wide)
        return MessageBoxW(static_cast<HWND>(owner), widen(text).c_str(), widen(caption).c_str(),
                           style);
    return MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

bool wide_character_query() {
    OSVERSIONINFOW info{};
    // GetVersionExW reads this field to learn which record it was given, so it must be set before
    // the call. The size is five 4-byte fields plus 128 two-byte characters: 20 + 256 = 276.
    info.dwOSVersionInfoSize = sizeof info; // 276 bytes
    static_assert(sizeof(OSVERSIONINFOW) == 276, "wide version query record");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExW(&info) != 0;
#pragma GCC diagnostic pop
}

void debug_log(const std::string &line) { OutputDebugStringA(("[gw] " + line + "\n").c_str()); }

bool delete_file(const std::string &path) { return DeleteFileA(path.c_str()) != 0; }

// Directories have attributes too, so they count as existing.
bool file_exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace platform
