// Code-page conversions between the 8-bit Windows code pages of rich text and
// UTF-8, done by the system where it has them (Win32 natively on Windows,
// glibc iconv on Linux). Code page numbers are Windows code page numbers;
// 0 stands for the system's ANSI code page.
#ifndef GW_PLATFORM_CODEPAGE_H
#define GW_PLATFORM_CODEPAGE_H

#include <string>
#include <string_view>

namespace platform {

class SingleByteTable;

// The code page that 0 stands for: the system's ANSI code page (1252 natively).
int system_ansi_codepage();

// Appends to `out` the UTF-8 text of `bytes`, read in code page `cp`.
// Byte sequences the code page does not define come out as the platform's
// replacement character; the result is always valid UTF-8. Returns false,
// leaving `out` as it was, when the platform cannot convert from `cp`.
bool codepage_to_utf8(int cp, std::string_view bytes, std::string &out);

// Appends to `out` the UTF-8 text `utf8` in code page `cp`. Characters the
// code page cannot represent, and invalid UTF-8, become the code page's
// default character. Returns false, leaving `out` as it was, when the
// platform cannot convert to `cp`.
bool utf8_to_codepage(int cp, std::string_view utf8, std::string &out);

// The table by which codepage_to_utf8 converts code page `cp` when it
// converts every byte on its own, whatever the bytes around it (a
// single-byte code page); null when it does not. The table lives as long as
// the process.
const SingleByteTable *byte_table(int cp);

// The table by which utf8_to_codepage converts to code page `cp` when it
// converts every character on its own through that table, with `missing`
// set to the byte it writes for a character the code page lacks; null when
// it does not (the system's own conversion may map such characters to
// similar ones).
const SingleByteTable *utf8_to_codepage_table(int cp, char &missing);

// True when `byte` opens a two-byte character in code page `cp`.
bool is_lead_byte(int cp, unsigned char byte);

// ---- portable helpers (codepage.cpp) ----------------------------------------

// Appends the UTF-8 form of one UTF-16 code unit; a lone surrogate becomes
// U+FFFD, so the result is valid UTF-8 whatever the unit.
void append_utf16_unit_as_utf8(std::string &out, char16_t unit);

// The same into `out`; returns the number of bytes written (1 to 3).
size_t utf16_unit_to_utf8(char16_t unit, char (&out)[3]);

// Appends UTF-16 text as UTF-8, pairing surrogates; lone surrogates become
// U+FFFD.
void append_utf16_as_utf8(std::string &out, std::u16string_view text);

// Length of the valid UTF-8 sequence that starts `text`, or 0 when `text`
// does not start with one (or is empty).
size_t utf8_sequence_length(std::string_view text);

} // namespace platform

#endif
