// Incoming rich text: the first byte chooses the wide-character mode, the
// rest is the message.
#include "text/rtf_to_html.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const bool wide = data[0] & 1;
    std::string_view rtf(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string html = gw::rtf_to_html(rtf, wide);
    gw_fuzz::check(gw_fuzz::whole_c_string(html), "NUL inside the HTML");
    gw_fuzz::check(!wide || gw_fuzz::valid_utf8(html), "invalid UTF-8 in wide-character mode");
    // The longest growth is a short colour word becoming a font tag.
    gw_fuzz::check(html.size() <= 6 * rtf.size() + 32, "HTML out of proportion to the input");
    return 0;
}
