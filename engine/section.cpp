#include "engine/section.h"
#include "text/ascii_case.h"

namespace gw {

bool sections_equal(const Section &a, const Section &b) {
    if (!a && !b) return true;
    return equal_ignoring_case(a ? *a : std::string_view("root"),
                               b ? *b : std::string_view("root"));
}

} // namespace gw
