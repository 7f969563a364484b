// Natively there is no window system: dialogs open only on a model that a
// test or host installs with set_window_api.
#include "ui/system_windows.h"

namespace gw {

WindowApi *system_window_api() { return nullptr; }

} // namespace gw
