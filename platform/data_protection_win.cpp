// Windows: the data-protection API, current user scope, plus a digest of our
// own over the blob.
#include <windows.h>
// windows.h first: the headers below rely on its types.

#include <wincrypt.h>

#include <cstring>

#include "platform/data_protection.h"

namespace platform {

const char kProtectionKeyFile[] = "";

namespace {

constexpr size_t kDigestSize = 32;

bool sha256(const unsigned char *data, size_t size, unsigned char out[kDigestSize]) {
    HCRYPTPROV prov = 0;
    // CRYPT_VERIFYCONTEXT asks for a temporary context without a stored key container, which is
    // enough for hashing.
    if (!CryptAcquireContextW(&prov, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return false;
    bool ok = false;
    HCRYPTHASH hash = 0;
    if (CryptCreateHash(prov, CALG_SHA_256, 0, 0, &hash)) {
        DWORD len = kDigestSize;
        // len goes in as the buffer size and comes back as the number of bytes written, so it is
        // compared with the expected digest length.
        ok = CryptHashData(hash, data, static_cast<DWORD>(size), 0) &&
             CryptGetHashParam(hash, HP_HASHVAL, out, &len, 0) && len == kDigestSize;
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(prov, 0);
    return ok;
}

} // namespace

std::optional<std::vector<unsigned char>> protect_for_user(const std::string &secret,
                                                           const std::string &) {
    DATA_BLOB in{};
    in.cbData = static_cast<DWORD>(secret.size());
    in.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(secret.data()));
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    std::vector<unsigned char> blob(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    unsigned char digest[kDigestSize];
    if (!sha256(blob.data(), blob.size(), digest)) return std::nullopt;
    blob.insert(blob.end(), digest, digest + kDigestSize);
    return blob;
}

std::optional<std::string> unprotect_for_user(const std::vector<unsigned char> &blob,
                                              const std::string &) {
    // At least one byte must precede the digest; this also keeps the subtraction from wrapping. A
    // 232-byte blob has a body of 200 bytes, with the digest at offset 200.
    if (blob.size() <= kDigestSize) return std::nullopt;
    size_t body = blob.size() - kDigestSize;
    unsigned char digest[kDigestSize];
    if (!sha256(blob.data(), body, digest) ||
        std::memcmp(digest, blob.data() + body, kDigestSize) != 0)
        return std::nullopt;
    DATA_BLOB in{};
    in.cbData = static_cast<DWORD>(body);
    // The cast only satisfies the structure's non-const pointer; the blob serves as input.
    in.pbData = const_cast<BYTE *>(blob.data());
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out))
        return std::nullopt;
    std::string secret(reinterpret_cast<const char *>(out.pbData), out.cbData);
    // Wipes the system's plaintext copy before its memory goes back to the heap; the caller's
    // string is then the copy that remains.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return secret;
}

} // namespace platform
