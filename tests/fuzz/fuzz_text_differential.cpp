// The converters against their reference forms (tests/text/reference): the
// first byte chooses the wide-character mode, the rest goes through
// rtf_to_html, html_to_rtf and strip_tags, each of which must give the
// reference's result byte for byte.
#include "../text/reference/reference_converters.h"
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const bool wide = data[0] & 1;
    std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    gw_fuzz::check(gw::rtf_to_html(text, wide) == gw_reference::rtf_to_html(text, wide),
                   "rtf_to_html differs from the reference");
    gw_fuzz::check(gw::html_to_rtf(text, wide) == gw_reference::html_to_rtf(text, wide),
                   "html_to_rtf differs from the reference");
    gw_fuzz::check(gw::strip_tags(text) == gw_reference::strip_tags(text),
                   "strip_tags differs from the reference");
    return 0;
}
