/*
 * Locates the directory of the loaded library through dladdr and reads whole files in binary mode.
 */
#include "simulator/module_file.h"

#include <dlfcn.h>

#include <fstream>
#include <sstream>

namespace nmsim {

std::string module_directory() {
    Dl_info info{};
    // Any address inside the library would do for this lookup.
    if (!dladdr(reinterpret_cast<void *>(&module_directory), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    // Keeps the slash: "/opt/x/lib.so" gives "/opt/x/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool read_file(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The library is linked with -z nodelete: dlclose never unmaps it.
void pin_module() {}

} // namespace nmsim
