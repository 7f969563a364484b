// The plug-in's own dialogs as the frame drives them.
#ifndef GW_UI_DIALOGS_H
#define GW_UI_DIALOGS_H

namespace gw {

// "stop", step 9: closes, in order, each open dialog of the plug-in (contact
// wizard page, preferences dialog and its pages).
void close_plugin_dialogs();

} // namespace gw

#endif
