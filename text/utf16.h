// UTF-16, the form wide window functions take text in, to and from UTF-8.
#ifndef GW_TEXT_UTF16_H
#define GW_TEXT_UTF16_H

#include <string>
#include <string_view>

namespace gw {

// UTF-16 form of UTF-8 text (invalid bytes become U+FFFD).
std::u16string utf8_to_wide(std::string_view utf8);
// UTF-8 form of UTF-16 text (lone surrogates become U+FFFD).
std::string wide_to_utf8(std::u16string_view wide);

} // namespace gw

#endif
