// The inputs the text benchmarks measure: RTF and host HTML documents of a
// given size made of paragraphs as chat clients write them.
#ifndef GW_TESTS_BENCH_BENCH_INPUTS_H
#define GW_TESTS_BENCH_BENCH_INPUTS_H

#include "text/escape.h"

#include <string>
#include <string_view>

namespace gw_bench {

inline const char kRtfHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset204 Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0"
    "\\blue0;}\r\n{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\lang1033"
    "\\f0\\fs20 ";

// Formatting words, accents as hex escapes, a Unicode escape, an emoticon
// code, a nested group.
inline const char kRtfParagraph[] =
    "Hello there, how is the caf\\'e9 today? \\b Bold words\\b0  and \\i italic ones\\i0 , "
    "\\cf2 red\\cf1  text, \\u8364? 5 <##icqimage0000> {\\*\\bkmkstart x}\\lang1049\\f1 "
    "\\'cf\\'f0\\'e8"
    "\\'e2\\'e5\\'f2\\lang1033\\f0  and plain text to round it off.\\par\r\n";

// A chat message carries a short header; documents the full one.
inline const char kShortRtfHeader[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\lang1033\\f0\\fs20 ";

inline std::string rtf_of_size(size_t size) {
    std::string s = size < 1024 ? kShortRtfHeader : kRtfHeader;
    const std::string_view paragraph = kRtfParagraph;
    while (s.size() + 1 < size)
        s += paragraph.substr(0, size - 1 - s.size());
    s += '}';
    return s;
}

inline const char kHtmlParagraph[] =
    "Hello there, how is the caf\xC3\xA9 today? <B>Bold words</B> and <I>italic ones</I>, "
    "<FONT COLOR=#ff0000 SIZE=3>red</FONT> text, \xE2\x82\xAC 5 &lt;tag&gt; &amp; more "
    "<FONT LANG=ru FACE=\"Arial\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</FONT>"
    "<FONT LANG=EN-US> plain text to round it off.</FONT><BR>";

// Already escaped for RTF, as html_to_rtf receives it.
inline std::string html_of_size(size_t size) {
    std::string s = "<HTML><BODY>";
    while (s.size() + sizeof kHtmlParagraph + 16 < size)
        s += kHtmlParagraph;
    while (s.size() + 14 < size)
        s += 'x';
    s += "</BODY></HTML>";
    return gw::rtf_escape(s);
}

} // namespace gw_bench

#endif
