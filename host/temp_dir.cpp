#include "host/temp_dir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace gw::testing {

namespace {
// Shared by the whole process, so names differ between objects even if the random part repeats.
std::atomic<unsigned> g_counter{0};
}

TempDir::TempDir(const std::string &prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = std::filesystem::current_path();
    std::random_device rd;
    // create_directory reports whether it made the directory, so two
    // processes never share one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << prefix << '-' << std::hex << rd() << '-' << g_counter++;
        std::filesystem::path p = base / name.str();
        // An existing name and a real error both give false here; either way the next attempt uses
        // a new name.
        if (std::filesystem::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory under " + base.string());
}

TempDir::~TempDir() {
    if (keep_ || path_.empty()) return;
    std::error_code ec;
    // The error code form keeps a file system error from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::dir() const {
    std::string s = path_.string();
    if (!s.empty() && s.back() != '/' && s.back() != '\\')
        s += static_cast<char>(std::filesystem::path::preferred_separator);
    return s;
}

bool write_file(const std::filesystem::path &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened therefore looks the same as an empty one.
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string host_path(std::string path) {
#if defined(_WIN32)
    // /a/b becomes Z:\a\b; a path without a leading slash is returned unchanged.
    if (!path.empty() && path[0] == '/') {
        for (char &c : path)
            if (c == '/') c = '\\';
        path = "Z:" + path;
    }
#endif
    return path;
}

} // namespace gw::testing
