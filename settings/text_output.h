// Internals shared by the files of the language code.
#ifndef GW_SETTINGS_TEXT_OUTPUT_H
#define GW_SETTINGS_TEXT_OUTPUT_H

#include <string>

#include "settings/language.h"

namespace gw {

// FillPlaceholders; with `doubles` false, double parameters are ignored (the
// message box and the info line take only strings and integers).
std::string fill_placeholders(const char *text, TextParams params, bool doubles);

} // namespace gw

#endif
