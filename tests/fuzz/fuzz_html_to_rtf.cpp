// Outgoing host HTML through the whole message path (escape, convert, strip
// the tags, decode the entities), and the stripping and decoding on their own.
// The first byte chooses the wide-character mode.
#include "text/escape.h"
#include "text/html_to_rtf.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const bool wide = data[0] & 1;
    std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.substr(0, text.find('\0')); // the host hands over a C string

    std::string escaped = gw::rtf_escape(text);
    std::string rtf = gw::html_to_rtf(escaped, wide);
    gw_fuzz::check(gw_fuzz::whole_c_string(rtf), "NUL inside the RTF");
    gw_fuzz::check(rtf.rfind("{\\rtf1", 0) == 0, "document does not start with its header");
    gw_fuzz::check(rtf.size() >= 7 && rtf.compare(rtf.size() - 7, 7, "\\par\r\n}") == 0,
                   "document not closed");
    gw_fuzz::check(rtf.size() <= 8 * escaped.size() + 1024, "RTF out of proportion to the input");

    std::string stripped = gw::strip_tags(rtf);
    gw_fuzz::check(stripped.size() <= rtf.size(), "strip_tags grew the document");
    std::string message = gw::html_unescape(stripped);
    gw_fuzz::check(message.size() <= stripped.size(), "html_unescape grew the text");

    std::string direct = gw::strip_tags(text);
    gw_fuzz::check(direct.size() <= text.size(), "strip_tags grew the text");
    gw_fuzz::check(gw::html_unescape(direct).size() <= direct.size(),
                   "html_unescape grew the text");
    return 0;
}
