// Incoming message text: the service's rich text (RTF) to the host's HTML.
#ifndef GW_TEXT_RTF_TO_HTML_H
#define GW_TEXT_RTF_TO_HTML_H

#include <string>
#include <string_view>

namespace gw {

// Windows code page of an RTF character set number (\fcharsetN); 437 for
// every set not in the table, 0 included.
int charset_to_codepage(int charset);

// HTML for the host from the rich text of a message. A single-pass scanner:
// bold, italic, underline, \line, colours, highlight, font size, hex and
// Unicode escapes, \lang and font code pages; everything else is dropped,
// and emoticon image codes become text emoticons. Text of the message is
// HTML-escaped ("&", "<", ">"). The text ends at its first NUL byte, if any.
// `wide`: the wide-character mode, in which text is converted from the code
// page in force to UTF-8 (the result is then always valid UTF-8); otherwise
// text bytes pass unconverted.
std::string rtf_to_html(std::string_view rtf, bool wide);

} // namespace gw

#endif
