/*
 * Turns the language tags of outgoing text into the numbers that RTF and code page conversion work
 * with. A tag is first resolved to a locale id, which then leads to a character set through a
 * fixed table, or to an ANSI code page through the platform's locale data. An id of 0 means an
 * unresolved tag and gives 0 on both routes. No state is kept between calls.
 */
#include "text/language_lookup.h"

#include "platform/locale_data.h"
#include "text/ascii_case.h"
#include "text/number_parse.h"

#include <string>

namespace gw {

unsigned language_tag_to_lcid(std::string_view tag) {
    // The two Uzbek scripts are fixed here, whatever the system's tables say.
    if (equal_ignoring_case(tag, "uz-cy")) return 0x0843;
    if (equal_ignoring_case(tag, "uz-lt")) return 0x0443;
    return platform::lcid_from_language_tag(std::string(tag));
}

int lcid_to_charset(unsigned lcid) {
    switch (lcid) {
    case 0x0411:
        return 128;
    case 0x0412:
    case 0x0812:
        return 129;
    case 0x0804:
        return 134;
    case 0x0404:
        return 136;
    case 0x0408:
        return 161;
    case 0x041F:
    case 0x042C:
    // The id fixed above for uz-lt, so that tag gets 162, while uz-cy (0x0843) gets 204.
    case 0x0443:
        return 162;
    case 0x042A:
        return 163;
    case 0x040D:
        return 177;
    case 0x0001:
    case 0x0401:
    case 0x0420:
    case 0x0429:
    case 0x0801:
    case 0x0820:
    case 0x0C01:
    case 0x1001:
    case 0x1401:
    case 0x1801:
    case 0x1C01:
    case 0x2001:
    case 0x2401:
    case 0x2801:
    case 0x2C01:
    case 0x3001:
    case 0x3401:
    case 0x3801:
    case 0x3C01:
    case 0x4001:
        return 178;
    case 0x0425:
    case 0x0426:
    case 0x0427:
    case 0x0827:
        return 186;
    case 0x0402:
    case 0x0419:
    case 0x0422:
    case 0x0423:
    case 0x042F:
    case 0x0440:
    case 0x0444:
    case 0x0450:
    case 0x082C:
    case 0x0843:
    case 0x0C1A:
        return 204;
    case 0x041E:
        return 222;
    case 0x0405:
    case 0x040E:
    case 0x0415:
    case 0x0418:
    case 0x041A:
    case 0x041B:
    case 0x041C:
    case 0x0424:
    case 0x081A:
        return 238;
    default:
        return 0;
    }
}

int language_tag_to_codepage(std::string_view tag) {
    unsigned lcid = language_tag_to_lcid(tag);
    // An unresolved tag returns 0 here without asking the platform for a locale's code page.
    return lcid == 0 ? 0 : platform::locale_ansi_codepage(lcid);
}

} // namespace gw
