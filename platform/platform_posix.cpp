// Native implementation of the platform layer.
#include "platform/platform.h"

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {

namespace {
std::atomic<void *> g_module{nullptr};
// Borrowed, not copied: the table and the data it points to must outlive each resource look-up.
std::atomic<const EmbeddedResource *> g_resources{nullptr};
std::atomic<size_t> g_resource_count{0};

// Linear search by id and exact, case-sensitive type. A null table ends the loop at once, so
// look-ups before set_embedded_resources find nothing.
const EmbeddedResource *find_resource(const char *type, int id) {
    const EmbeddedResource *table = g_resources.load();
    size_t count = g_resource_count.load();
    for (size_t i = 0; table && i < count; ++i)
        if (table[i].id == id && std::strcmp(table[i].type, type) == 0) return &table[i];
    return nullptr;
}

// Native icon handles: a token that remembers which icon group it stands for.
struct NativeIcon {
    int id;
    int size;
};

using MessageBoxHook = int (*)(void *, const char *, const char *, unsigned);
} // namespace

void set_module_handle(void *module) { g_module = module; }
void *module_handle() { return g_module.load(); }

namespace {
std::string resolve_module_directory() {
    Dl_info info{};
    link_map *map = nullptr;
    if (!dladdr1(reinterpret_cast<void *>(&resolve_module_directory), &info,
                 reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP))
        return {};
    std::string path;
    if (map && map->l_name && map->l_name[0]) {
        // A shared object, named as it was loaded (perhaps relative).
        char *full = realpath(map->l_name, nullptr);
        if (!full) return {};
        path = full;
        std::free(full);
    } else {
        // The main program: ask the kernel for its full path.
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return {};
        path.assign(buf, static_cast<size_t>(n));
    }
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string module_directory() {
    static const std::string directory = resolve_module_directory();
    return directory;
}

namespace {
// Resolved while the module is being loaded, with the current directory the
// loader used.
__attribute__((constructor)) void resolve_at_load() { module_directory(); }
} // namespace

// The count drops to 0 before the table changes and is set last. During the first hand-over a
// concurrent look-up therefore sees either no rows or the full table.
void set_embedded_resources(const EmbeddedResource *table, size_t count) {
    g_resource_count = 0;
    g_resources = table;
    g_resource_count = count;
}

std::vector<unsigned char> load_png_resource_bytes(int id) {
    const EmbeddedResource *r = find_resource("PNG", id);
    if (!r) return {};
    return std::vector<unsigned char>(r->data, r->data + r->size);
}

// Checks that the icon group exists and returns a heap token; no image is decoded. The caller owns
// the token and gives it back through destroy_icon, which also accepts null.
void *load_icon(int id, int size) {
    if (!find_resource("ICON", id)) return nullptr;
    return new NativeIcon{id, size};
}

void destroy_icon(void *icon) { delete static_cast<NativeIcon *>(icon); }

void *library_open(const std::string &path) {
    if (path.empty() || path[0] != '/') return nullptr; // full paths only
    // RTLD_NOW resolves undefined functions at load time, so a missing one fails here and not at
    // its first call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *library_symbol(void *library, const char *name) {
    return library ? dlsym(library, name) : nullptr;
}

void *program_symbol(const char *name) { return dlsym(RTLD_DEFAULT, name); }

void library_close(void *library) {
    if (library) dlclose(library);
}

std::string library_error() {
    // dlerror clears the error as it reports it, so a second call in a row gives an empty text.
    const char *e = dlerror();
    return e ? e : "";
}

void sleep_ms(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t now_seconds() { return static_cast<int64_t>(time(nullptr)); }

int64_t monotonic_ms() {
    using namespace std::chrono;
    // The clock's starting point is unspecified: only differences between two readings mean
    // anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string local_ctime() {
    time_t t = time(nullptr);
    struct tm tmv {};
    localtime_r(&t, &tmv);
    char buf[64];
    if (!asctime_r(&tmv, buf)) return {};
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

int message_box(void *owner, const char *text, const char *caption, unsigned style, bool) {
    auto hook = reinterpret_cast<MessageBoxHook>(program_symbol("gwhost_message_box"));
    if (hook) return hook(owner, text ? text : "", caption ? caption : "", style);
    std::fprintf(stderr, "[message box] %s: %s\n", caption ? caption : "", text ? text : "");
    return (style & 0xF) == MB_YESNO_ ? ID_NO : ID_OK;
}

bool wide_character_query() { return true; }

void debug_log(const std::string &line) { std::fprintf(stderr, "[gw] %s\n", line.c_str()); }

bool delete_file(const std::string &path) { return ::unlink(path.c_str()) == 0; }

// access follows symbolic links, so a link whose target is gone counts as absent.
bool file_exists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

} // namespace platform
