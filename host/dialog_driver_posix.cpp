#include "host/dialog_driver.h"

namespace gw::gwhost {

// There is no window system natively: the commands that drive dialogs say
// so before they get here, so these have nothing to do.
bool have_window_system() { return false; }
void pump_window_messages(const std::vector<void *> &) {}
std::vector<std::string> describe_dialogs(const std::vector<void *> &) { return {}; }
std::vector<std::string> read_control(const std::vector<void *> &, int) { return {}; }
bool control_shown(const std::vector<void *> &, int) { return false; }
std::vector<std::string> type_text(const std::vector<void *> &, int, const std::string &) {
    return {};
}
std::vector<std::string> press_button(const std::vector<void *> &, int) { return {}; }
std::vector<std::string> set_checked(const std::vector<void *> &, int, bool) { return {}; }
std::vector<std::string> select_item(const std::vector<void *> &, int, const std::string &) {
    return {};
}

} // namespace gw::gwhost
