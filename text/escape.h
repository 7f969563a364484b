// Substring replacement and the fixed escaping chains used where text crosses
// between the service (RTF), the host (HTML) and the plug-in's own texts.
// All text is 8-bit; comparisons are exact byte comparisons, so the functions
// work alike on ANSI code-page text and UTF-8.
#ifndef GW_TEXT_ESCAPE_H
#define GW_TEXT_ESCAPE_H

#include <optional>
#include <string>
#include <string_view>

namespace gw {

// Every occurrence of `needle` in `text` replaced by `replacement`, scanning
// left to right without overlap and never searching replaced text again.
// No value when the needle does not occur at all (or is empty).
std::optional<std::string> replace_all(std::string_view text, std::string_view needle,
                                       std::string_view replacement);

// Like replace_all on a string the caller hands over; when the needle does
// not occur the very same string (same buffer) comes back. Meant for
// chaining: s = replace_all_owned(std::move(s), ...).
std::string replace_all_owned(std::string text, std::string_view needle,
                              std::string_view replacement);

// "&" -> "&amp;", then "<" -> "&lt;". Nothing else (">" and quotes stay).
std::string html_escape(std::string_view text);

// "&lt;" -> "<", then "&gt;" -> ">", then "&amp;" -> "&" (last, so that
// "&amp;lt;" yields the literal "&lt;"). No other entity is decoded.
std::string html_unescape(std::string_view text);

// "\" -> "\\", then "{" -> "\{", then "}" -> "\}".
std::string rtf_escape(std::string_view text);

} // namespace gw

#endif
