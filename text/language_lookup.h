// Language look-ups for the LANG attribute of outgoing text: language tag to
// locale id, locale id to RTF character set, language tag to code page.
#ifndef GW_TEXT_LANGUAGE_LOOKUP_H
#define GW_TEXT_LANGUAGE_LOOKUP_H

#include <string_view>

namespace gw {

// Windows locale id of an RFC 1766 tag such as "EN-US"; 0 when it cannot be
// resolved. "UZ-CY" and "UZ-LT" (any case) always give 0x0843 and 0x0443.
unsigned language_tag_to_lcid(std::string_view tag);

// RTF character set of a locale id (0 for every locale not in the table).
int lcid_to_charset(unsigned lcid);

// Default ANSI code page of the tag's locale; 0 (the system's default code
// page) when the tag or the locale's code page is unknown.
int language_tag_to_codepage(std::string_view tag);

} // namespace gw

#endif
