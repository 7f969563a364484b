// The text of an outgoing message, from the host's HTML to what the service
// carries.
#ifndef GW_REQUESTS_OUTGOING_TEXT_H
#define GW_REQUESTS_OUTGOING_TEXT_H

#include <string>
#include <string_view>

namespace gw {

// rtf_escape, then html_to_rtf, strip_tags and html_unescape, in this order:
// the user's own backslashes and braces are escaped before any RTF is made,
// and the entities of typed "<", ">" and "&" are decoded only once every
// tag is gone, so typed text never turns into markup.
std::string outgoing_message_text(std::string_view html, bool wide);

} // namespace gw

#endif
