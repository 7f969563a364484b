// Outgoing message text: the host's HTML to one RTF document for the service.
#ifndef GW_TEXT_HTML_TO_RTF_H
#define GW_TEXT_HTML_TO_RTF_H

#include <string>
#include <string_view>

namespace gw {

// One complete RTF document from the host's message HTML (B, I, U, BR and
// FONT with COLOR, BACK, FACE, LANG and SIZE), with its own font and colour
// tables. The text must already be RTF-escaped (rtf_escape). Other tags pass
// through as text, for strip_tags. `wide`: the wide-character mode, in which
// the text is UTF-8 and is converted to the code page of the language in
// force; otherwise it is in the system's code page and is not converted.
std::string html_to_rtf(std::string_view html, bool wide);

// The text without the host's formatting tags (BODY, B, I, P, U, HEAD, FONT,
// HTML, TABLE, A HREF, HR, IMG SRC and their closing forms); BR becomes CR LF.
std::string strip_tags(std::string_view text);

} // namespace gw

#endif
