// Code-page conversions through Win32. The UTF-16 text the system produces is
// turned into UTF-8 by the portable encoder, so that lone surrogates never
// reach the result as invalid UTF-8 whatever the system's own encoder does.
#include "platform/codepage.h"

#include <windows.h>

#include "platform/codepage_table.h"

#include <climits>

namespace platform {

namespace {
bool to_utf16(UINT cp, std::string_view bytes, std::u16string &wide) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
    int n = static_cast<int>(bytes.size());
    int units = MultiByteToWideChar(cp, 0, bytes.data(), n, nullptr, 0);
    if (units <= 0) return false;
    wide.resize(static_cast<size_t>(units));
    units = MultiByteToWideChar(cp, 0, bytes.data(), n, reinterpret_cast<wchar_t *>(wide.data()),
                                units);
    if (units <= 0) return false;
    wide.resize(static_cast<size_t>(units));
    return true;
}
// Code pages of one byte per character become a table: one system call per
// byte, once. 1255 and 1258 are left to the system, whose converters may
// combine a letter with a following accent there.
std::unique_ptr<SingleByteTable> build_table(int cp) {
    CPINFO info;
    if (cp == 1255 || cp == 1258 || !GetCPInfo(static_cast<UINT>(cp), &info) ||
        info.MaxCharSize != 1)
        return nullptr;
    return std::make_unique<SingleByteTable>(
        [cp](unsigned char b, std::string &out) {
            char byte = static_cast<char>(b);
            std::u16string wide;
            if (to_utf16(static_cast<UINT>(cp), std::string_view(&byte, 1), wide))
                append_utf16_as_utf8(out, wide);
        },
        false);
}
} // namespace

int system_ansi_codepage() { return static_cast<int>(GetACP()); }

bool codepage_to_utf8(int cp, std::string_view bytes, std::string &out) {
    if (bytes.empty()) return IsValidCodePage(cp == 0 ? GetACP() : static_cast<UINT>(cp)) != 0;
    if (cp < 0) return false;
    const int real = cp == 0 ? static_cast<int>(GetACP()) : cp;
    if (const SingleByteTable *table = single_byte_table(real, build_table)) {
        table->to_utf8(bytes, out);
        return true;
    }
    std::u16string wide;
    if (!to_utf16(static_cast<UINT>(cp), bytes, wide)) return false;
    append_utf16_as_utf8(out, wide);
    return true;
}

const SingleByteTable *byte_table(int cp) {
    if (cp < 0) return nullptr;
    return single_byte_table(cp == 0 ? static_cast<int>(GetACP()) : cp, build_table);
}

const SingleByteTable *utf8_to_codepage_table(int, char &missing) {
    missing = '?';
    return nullptr; // the system converts, with its best-fit mappings
}

bool utf8_to_codepage(int cp, std::string_view utf8, std::string &out) {
    if (cp < 0) return false;
    if (utf8.empty()) return IsValidCodePage(cp == 0 ? GetACP() : static_cast<UINT>(cp)) != 0;
    std::u16string wide;
    if (!to_utf16(CP_UTF8, utf8, wide)) return false;
    const wchar_t *w = reinterpret_cast<const wchar_t *>(wide.data());
    int units = static_cast<int>(wide.size());
    // No default-character arguments: code pages such as UTF-8 refuse them,
    // and the system's default character is what unrepresentable text gets.
    int n = WideCharToMultiByte(static_cast<UINT>(cp), 0, w, units, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    size_t used = out.size();
    out.resize(used + static_cast<size_t>(n));
    n = WideCharToMultiByte(static_cast<UINT>(cp), 0, w, units, out.data() + used, n, nullptr,
                            nullptr);
    if (n <= 0) {
        out.resize(used);
        return false;
    }
    out.resize(used + static_cast<size_t>(n));
    return true;
}

bool is_lead_byte(int cp, unsigned char byte) {
    if (cp < 0) return false;
    return IsDBCSLeadByteEx(static_cast<UINT>(cp), byte) != 0;
}

} // namespace platform
