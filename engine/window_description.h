// The window description sent with "messageOpen" and, as the old and the
// new form of a window, with "messageMorph".
#ifndef GW_ENGINE_WINDOW_DESCRIPTION_H
#define GW_ENGINE_WINDOW_DESCRIPTION_H

#include <string>

#include "hostapi/host_records.h"

namespace gw {

// The declared size of the options differs by request: the host tells the
// two record versions apart by it (100 and 104 bytes on the 32-bit target).
enum class OptionsUse { Open, Morph };
int32_t window_options_size(OptionsUse use);

// A WindowRecord with its WindowOptions and the texts they point to; the
// record stays valid as long as this object. Not copyable (self-pointers).
class WindowDescription {
  public:
    // A window as it opens or becomes: its counterpart's name, the title
    // (the name when empty), the direction "outgoing" or "incoming", a
    // group window's unique name (empty for a private one), the user's own
    // full name (none when empty) and the on-list flag.
    WindowDescription(OptionsUse use, int connection_id, const std::string &name,
                      const std::string &title, bool outgoing, const std::string &unique_name,
                      const std::string &own_full_name, bool on_contact_list);
    // A window in its current form, as "messageMorph" names it: the window
    // id and, for a group window, its unique name; no options.
    WindowDescription(int connection_id, int window_id, const std::string &unique_name);

    WindowDescription(const WindowDescription &) = delete;
    WindowDescription &operator=(const WindowDescription &) = delete;

    WindowRecord *record() { return &record_; }

  private:
    WindowRecord record_;
    WindowOptions options_;
    std::string name_;
    std::string title_;
    std::string unique_name_;
    std::string full_name_;
    char direction_[9] = {};
};

} // namespace gw

#endif
