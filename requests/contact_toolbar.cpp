// The three buttons of a message window's toolbar: add the window's contact
// to the list, and the information and block buttons, which only explain
// that they do nothing here.
#include <cstring>
#include <optional>
#include <string>

#include "engine/account.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "hostapi/host_record.h"
#include "requests/medium_handlers.h"
#include "settings/language.h"

namespace gw {

namespace {

void add_window_contact(const ToolbarActionRequest &req) {
    ConnectionPtr connection = find_connection(req.connection_id);
    if (!connection) return;
    Section section = account_section(*connection);
    std::string title, peer;
    bool listed = false;
    {
        RegistryLock lock;
        ConferenceEntry *conv = find_conference_by_window(req.window_id);
        if (!conv || !conv->peer_name) return;
        title = conv->title;
        peer = *conv->peer_name;
        listed = find_contact(*connection, peer, section) != nullptr;
    }
    if (listed) {
        ShowMessageBox(nullptr, 0, "textErrorConExist", "titleError");
        return;
    }
    ContactRecordBuilder rec(-1, peer);
    host_send("contactlistAddGroupRequest", rec.display_name(title).callback().record());
}

} // namespace

int on_toolbar_action(void *record) {
    if (!record) return 0;
    const auto req = host_record_copy(
        static_cast<ToolbarActionRequest *>(record), &ToolbarActionRequest::connection_id,
        &ToolbarActionRequest::window_id, &ToolbarActionRequest::action);
    if (!req.action) return 0;
    // Compared exactly, letter case included.
    if (std::strcmp(req.action, "toolbar-add") == 0)
        add_window_contact(req);
    else if (std::strcmp(req.action, "toolbar-info") == 0)
        ShowMessageBox(nullptr, 0, "textErrorNoInfo", "titleError");
    else if (std::strcmp(req.action, "toolbar-block") == 0)
        ShowMessageBox(nullptr, 0, "textErrorNoBlock", "titleError");
    return 0;
}

} // namespace gw
