/*
 * Builds a lower-cased copy byte by byte through the header's fold table, so the length never
 * changes.
 */
#include "text/ascii_case.h"

namespace gw {

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = ascii_lower(c);
    return out;
}

} // namespace gw
