// Localised texts: the language file's translation table, placeholder
// filling, and the three ways a text reaches the user (message box,
// formatted string, info line).
//
// Threads: LoadLanguage runs on the host's UI thread; everything else may be
// called from any thread, also while a load replaces the table (a look-up
// sees either the old table or the new one, whole).
#ifndef GW_SETTINGS_LANGUAGE_H
#define GW_SETTINGS_LANGUAGE_H

#include <string>

#include "settings/placeholders.h"
#include "settings/text_output.h"
#include "settings/text_params.h"

namespace gw {

// (Re)loads the translation table from "<directory>novell.xml" (parsed by the
// host) and the language resource library "<directory>novell.dll".
void LoadLanguage(const char *directory);

// Text of `key` (case ignored), or "Unknown Translation!".
std::string Lookup(const char *key);

// Module handle of the language resource library (dialog templates), or null.
void *language_resource_module();

} // namespace gw

#endif
