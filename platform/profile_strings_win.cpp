// Windows: the system's own profile-string reader.
#include <windows.h>

#include "platform/profile_strings.h"

namespace platform {

struct ProfileReader::Impl {
    std::string path;
};

ProfileReader::ProfileReader(const std::string &path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
}

// Defaulted here, where Impl is complete, because unique_ptr must see the full type to delete it.
ProfileReader::~ProfileReader() = default;

std::string ProfileReader::get(const char *section, const char *key,
                               const char *default_text) const {
    char buf[kProfileValueMax + 1] = {};
    DWORD n =
        GetPrivateProfileStringA(section, key, default_text, buf, sizeof buf, impl_->path.c_str());
    if (n > kProfileValueMax) n = kProfileValueMax;
    return std::string(buf, n);
}

} // namespace platform
