// Placeholder filling of localised texts. Input: the text, then after the
// first NUL the value of a string parameter. The text scanned once
// (PlaceholderText) must fill as the scan of every call does.
#include "settings/language.h"
#include "settings/placeholders.h"
#include "text/escape.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t nul = input.find('\0');
    std::string text = input.substr(0, nul);
    std::string value = nul == std::string::npos ? "" : input.substr(nul + 1);
    std::string filled = gw::FillPlaceholders(
        text.c_str(), {{"name", value}, {"count", 42}, {"ratio", 0.5}, {"NAME", "later"}});
    gw_fuzz::check(gw_fuzz::whole_c_string(filled), "NUL inside the text");
    // Every placeholder takes at least two characters of the text.
    size_t longest = value.size() > 1023 ? value.size() : 1023;
    gw_fuzz::check(filled.size() <= text.size() + (text.size() / 2 + 1) * longest,
                   "text out of proportion");
    // The text scanned once fills as the scan of every call does.
    gw::TextParams params = {{"name", value}, {"", "empty"}, {"count", 42}, {"ratio", 0.5}};
    std::string plain = gw::fill_placeholders(text.c_str(), params, false);
    gw_fuzz::check(gw::PlaceholderText(text.c_str(), false).fill(params) == plain,
                   "scanned-once text filled differently");
    gw_fuzz::check(gw::PlaceholderText(text.c_str(), true).fill(params) == gw::html_escape(plain),
                   "scanned-once text escaped differently");
    return 0;
}
