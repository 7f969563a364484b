// Reference forms of the message text converters: the straightforward
// algorithms, kept in the tests so that the fast converters can be compared
// with them byte for byte. Same contracts as text/rtf_to_html.h and
// text/html_to_rtf.h.
#ifndef GW_TESTS_TEXT_REFERENCE_REFERENCE_CONVERTERS_H
#define GW_TESTS_TEXT_REFERENCE_REFERENCE_CONVERTERS_H

#include <string>
#include <string_view>

namespace gw_reference {

int charset_to_codepage(int charset);
std::string rtf_to_html(std::string_view rtf, bool wide);
std::string html_to_rtf(std::string_view html, bool wide);
std::string strip_tags(std::string_view text);

} // namespace gw_reference

#endif
