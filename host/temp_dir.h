// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#ifndef GW_HOST_TEMP_DIR_H
#define GW_HOST_TEMP_DIR_H

#include <filesystem>
#include <string>

namespace gw::testing {

class TempDir {
  public:
    explicit TempDir(const std::string &prefix = "gw");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // The path as text, ending in a separator (the form the host hands over).
    std::string dir() const;
    // Leaves the directory in place when the object goes.
    void keep() { keep_ = true; }

  private:
    std::filesystem::path path_;
    bool keep_ = false;
};

// A path of the build tree as the program under test sees it: build paths
// arrive as Unix paths, and Wine shows the Unix root as drive Z:.
std::string host_path(std::string path);

// Writes `content` to `path` byte for byte; false on failure.
bool write_file(const std::filesystem::path &path, const std::string &content);
// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path &path);

} // namespace gw::testing

#endif
