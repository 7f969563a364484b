/*
 * Converts in nested calls, innermost first; `wide` reaches only html_to_rtf.
 */
#include "requests/outgoing_text.h"

#include "text/escape.h"
#include "text/html_to_rtf.h"

namespace gw {

std::string outgoing_message_text(std::string_view html, bool wide) {
    return html_unescape(strip_tags(html_to_rtf(rtf_escape(html), wide)));
}

} // namespace gw
