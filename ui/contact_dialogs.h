// The rename dialog (a contact's display name, on the server of every account
// of its section) and the invite dialog (a contact into a conversation).
// Several of each may be open at once; each lives until OK or Cancel.
#ifndef GW_UI_CONTACT_DIALOGS_H
#define GW_UI_CONTACT_DIALOGS_H

#include <cstdint>
#include <string>

namespace gw {

// `section` empty: the default section.
void open_rename_dialog(const std::string &contact_name, const std::string &section,
                        const std::string &display_name);
void open_invite_dialog(int32_t connection_id, int32_t window_id);

} // namespace gw

#endif
