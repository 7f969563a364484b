#include "ui/dialogs.h"

namespace gw {

// No dialog of the plug-in exists yet, so there is nothing to close.
void close_plugin_dialogs() {}

} // namespace gw
