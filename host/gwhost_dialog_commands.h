// The reference host's commands on the plug-in's open dialogs: list them,
// read and type into their fields, press their buttons, tick their check
// boxes and choose in their lists, combo boxes and tabs.
#ifndef GW_HOST_GWHOST_DIALOG_COMMANDS_H
#define GW_HOST_GWHOST_DIALOG_COMMANDS_H

namespace gw::gwhost {

class Session;

void add_dialog_commands(Session &s);

} // namespace gw::gwhost

#endif
