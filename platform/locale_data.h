// Locale data and language tags as the system knows them: Win32 locale
// information and the multi-language object on Windows, tables of our own
// natively.
#ifndef GW_PLATFORM_LOCALE_DATA_H
#define GW_PLATFORM_LOCALE_DATA_H

#include <string>

namespace platform {

// Default ANSI code page of locale `lcid`; 0 when the locale is unknown or
// has none (Unicode-only locales).
int locale_ansi_codepage(unsigned lcid);

// Windows locale id of an RFC 1766 language tag such as "EN-US" (any letter
// case); 0 when the tag cannot be resolved. `tag` is in the system's ANSI
// code page.
unsigned lcid_from_language_tag(const std::string &tag);

} // namespace platform

#endif
