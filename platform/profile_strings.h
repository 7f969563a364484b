// Reading keys of an INI-style file with the system's profile-string rules:
// section and key names match without regard to case, blanks around a value
// and one pair of enclosing quotes are dropped, and a value is cut to its
// first 1023 bytes. Windows uses the system's reader; natively the same rules
// are implemented here.
#ifndef GW_PLATFORM_PROFILE_STRINGS_H
#define GW_PLATFORM_PROFILE_STRINGS_H

#include <memory>
#include <string>

namespace platform {

// Longest value a read returns, in bytes (the reader's 1024-byte buffer).
constexpr size_t kProfileValueMax = 1023;

class ProfileReader {
  public:
    // `path` is the full path of the file; a missing or unreadable file
    // reads as empty (every key gives its default).
    explicit ProfileReader(const std::string &path);
    ~ProfileReader();
    ProfileReader(const ProfileReader &) = delete;
    ProfileReader &operator=(const ProfileReader &) = delete;

    // The value of `key` in `section`, or `default_text` when there is none.
    std::string get(const char *section, const char *key, const char *default_text) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform

#endif
