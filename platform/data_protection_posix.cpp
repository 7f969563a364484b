// Native: libsodium's secretbox with a random key in a per-user file.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/data_protection.h"

namespace platform {

const char kProtectionKeyFile[] = "novell-key.bin";

namespace {

using Key = unsigned char[crypto_secretbox_KEYBYTES];

// write may take only part of the buffer or be interrupted by a signal, so it loops until
// everything is written; a return of zero counts as failure.
bool write_all(int fd, const unsigned char *p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Reads the key file; false when it is missing, not a regular file, or not
// exactly one key long.
bool read_key(const std::string &path, Key key) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              st.st_size == static_cast<off_t>(crypto_secretbox_KEYBYTES);
    size_t got = 0;
    while (ok && got < crypto_secretbox_KEYBYTES) {
        ssize_t r = ::read(fd, key + got, crypto_secretbox_KEYBYTES - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0)
            ok = false;
        else
            got += static_cast<size_t>(r);
    }
    ::close(fd);
    return ok;
}

// Makes a new key file: written whole under a private name first, then
// linked into place, so that another process never reads a half-written
// key. When another process wins the race its key is the one used.
bool create_key(const std::string &path, Key key) {
    std::string temp = path + "." + std::to_string(::getpid()) + ".new";
    ::unlink(temp.c_str());
    // O_EXCL insists on a new file, which is why a leftover of the same name is unlinked first.
    // Mode 0600 limits it to the owner.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    randombytes_buf(key, crypto_secretbox_KEYBYTES);
    // The contents are flushed before the link gives them their final name.
    bool ok = write_all(fd, key, crypto_secretbox_KEYBYTES) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is closed even when writing
    // failed.
    ok = (::close(fd) == 0) && ok;
    // link, unlike rename, fails when the target exists, so a key already in place is never
    // overwritten.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0) ok = false;
    ::unlink(temp.c_str());
    sodium_memzero(key, crypto_secretbox_KEYBYTES);
    // The result depends on what is now at the final path, not on ok: losing the race still
    // succeeds with the other key. An existing file of the wrong length is neither replaced nor
    // accepted, so this returns false.
    return read_key(path, key);
}

// The key last read, with the identity of its file: a load decodes one
// password per account, and reading the file again for each of thousands of
// them was most of the load. A file replaced or changed since is read again.
// Guarded by `mutex`; the key is wiped when replaced.
struct CachedKey {
    std::mutex mutex;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    bool valid = false;
    Key key;
};

CachedKey &cached_key() {
    static CachedKey cache;
    return cache;
}

bool same_file(const CachedKey &c, const std::string &path, const struct stat &st) {
    return c.valid && c.path == path && c.device == st.st_dev && c.inode == st.st_ino &&
           c.modified.tv_sec == st.st_mtim.tv_sec && c.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// read_key through the cache.
bool load_key(const std::string &path, Key key) {
    CachedKey &c = cached_key();
    std::lock_guard<std::mutex> lock(c.mutex);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        c.valid = false;
        return false;
    }
    if (!same_file(c, path, st)) {
        c.valid = false;
        sodium_memzero(c.key, sizeof c.key);
        if (!read_key(path, c.key)) return false;
        c.path = path;
        c.device = st.st_dev;
        c.inode = st.st_ino;
        c.modified = st.st_mtim;
        c.valid = true;
    }
    std::memcpy(key, c.key, sizeof c.key);
    return true;
}

bool ready() {
    // sodium_init returns 1 when the library was already initialised, which counts as success. The
    // static runs it once, and both public functions check it before using the library.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

std::optional<std::vector<unsigned char>> protect_for_user(const std::string &secret,
                                                           const std::string &key_directory) {
    if (!ready() || key_directory.empty()) return std::nullopt;
    std::string path = key_directory + kProtectionKeyFile;
    Key key;
    if (!load_key(path, key) && !create_key(path, key)) return std::nullopt;
    std::vector<unsigned char> blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                    secret.size());
    randombytes_buf(blob.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(blob.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(secret.data()), secret.size(),
                          blob.data(), key);
    sodium_memzero(key, sizeof key);
    return blob;
}

std::optional<std::string> unprotect_for_user(const std::vector<unsigned char> &blob,
                                              const std::string &key_directory) {
    if (!ready() || key_directory.empty()) return std::nullopt;
    if (blob.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    Key key;
    if (!load_key(key_directory + kProtectionKeyFile, key)) return std::nullopt;
    std::string secret(blob.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(secret.data()), blob.data() + crypto_secretbox_NONCEBYTES,
        blob.size() - crypto_secretbox_NONCEBYTES, blob.data(), key);
    sodium_memzero(key, sizeof key);
    if (rc != 0) return std::nullopt;
    return secret;
}

} // namespace platform
