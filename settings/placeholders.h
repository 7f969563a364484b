// Filling the %name% placeholders of a text. Any thread.
#ifndef GW_SETTINGS_PLACEHOLDERS_H
#define GW_SETTINGS_PLACEHOLDERS_H

#include <string>

#include "settings/text_params.h"

namespace gw {

// `text` with its %name% placeholders filled; parameters given later win.
std::string FillPlaceholders(const char *text, TextParams params);

// FillPlaceholders; with `doubles` false, double parameters are ignored (the
// message box and the info line take only strings and integers).
std::string fill_placeholders(const char *text, TextParams params, bool doubles);

} // namespace gw

#endif
