// Oracles shared by the fuzz targets: a failed check aborts, which libFuzzer
// reports with the input that caused it.
#ifndef GW_TESTS_FUZZ_FUZZ_CHECK_H
#define GW_TESTS_FUZZ_FUZZ_CHECK_H

#include "platform/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gw_fuzz {

inline void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline bool valid_utf8(std::string_view s) {
    while (!s.empty()) {
        size_t n = platform::utf8_sequence_length(s);
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

// A result handed on as a C string must be whole as one: no NUL inside.
inline bool whole_c_string(const std::string &s) { return s.find('\0') == std::string::npos; }

} // namespace gw_fuzz

#endif
