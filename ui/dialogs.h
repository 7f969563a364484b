// The plug-in's own dialogs as the frame drives them: the process-wide slots
// of the windows that exist at most once, the hooks through which the lower
// floors open dialogs, and the orderly close at "stop".
//
// Owner: the slots belong to the host's UI thread, except the privacy page's,
// which the connection worker reads (atomic) to hand the privacy lists over.
#ifndef GW_UI_DIALOGS_H
#define GW_UI_DIALOGS_H

#include <atomic>

#include "ui/window_api.h"

namespace gw {

struct DialogSlots {
    Window preferences = nullptr;
    Window general = nullptr;
    Window connection = nullptr;
    std::atomic<Window> privacy{nullptr};
    Window miscellaneous = nullptr;
    Window wizard = nullptr;
};
DialogSlots &dialog_slots();

// "start": the host-request handlers, the worker's privacy retrieval and the
// invitation echo reach the dialogs from now on.
void install_dialogs();

// "stop", step 9: closes, in order, each open dialog of the plug-in (contact
// wizard page, preferences dialog and its pages) and empties the slots.
void close_plugin_dialogs();

} // namespace gw

#endif
