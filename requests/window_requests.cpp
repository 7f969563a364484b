// Conversation windows at the user's request: opening one for a contact
// ("medium_windowRequest", "contact_defaultAction") with its service
// conference, and closing one ("medium_windowClose").
#include <optional>
#include <string>

#include "engine/conversation_windows.h"
#include "engine/conversations.h"
#include "engine/service_library.h"
#include "engine/user_handle.h"
#include "hostapi/host_api.h"
#include "hostapi/host_record.h"
#include "requests/medium_handlers.h"
#include "settings/language.h"

namespace gw {

namespace {

// Creates the window's conference with the contact in it. Made at once, on
// the calling thread, while the connection's user handle is held (the worker
// may be logging the connection out); what went wrong is reported after it
// is let go. `create_failure_key`: the line for a conference that cannot be
// created.
void set_up_conference(Connection &connection, int window_id, const std::string &contact,
                       const char *create_failure_key) {
    const char *failure = nullptr;
    int secure = 0;
    {
        UserHandle user(connection);
        NMCONFERENCE handle = nullptr;
        int created = nm().NMCreateConference(user.get(), &handle);
        // This thread keeps a copy, so that a handle replaced meanwhile on
        // another thread stays usable until this set-up is done.
        ConferenceRef conference = ConferenceRef::adopt(handle);
        // A window that was open already shows the new conference from now on,
        // so the user leaves the one it showed: staying in it unseen, whatever
        // others said or did there would be lost or land in the wrong window.
        bind_conference(window_id, conference, true);
        if (created != 0)
            failure = create_failure_key;
        else if (nm().NMAddConferenceRecipient(conference.get(), contact.c_str(), 0) != 0)
            failure = "infoConfAdd";
        else if (nm().NMIsConferenceSecure(conference.get(), &secure) != 0)
            secure = 0;
    }
    if (failure) {
        PostInfoLine(connection.id, window_id, failure);
        return;
    }
    if (secure) {
        auto rec = make_record<StateRecord>();
        rec.connection_id = connection.id;
        rec.window_id = window_id;
        rec.medium = medium_field();
        rec.state = const_cast<char *>("encrypted_icon");
        rec.value = const_cast<char *>("on");
        host_send("messageStateSet", &rec);
    }
}

} // namespace

int on_window_request(void *record) {
    auto *rec = static_cast<WindowRecord *>(record);
    if (!rec || !has_field(rec, &WindowRecord::name) || rec->connection_id == -1 || !rec->name)
        return 0;
    ConnectionPtr connection = find_connection(rec->connection_id);
    if (!connection) return 0;
    std::string name = rec->name;
    ConversationView window = open_private_window(*connection, name, true);
    set_up_conference(*connection, window.window_id, name, "infoConfCreate");
    return 0;
}

int on_contact_default_action(void *record) {
    auto *rec = static_cast<ContactListRecord *>(record);
    if (!rec || !has_field(rec, &ContactListRecord::name) || !rec->name) return 0;
    ConnectionPtr connection = find_connection(rec->connection_id);
    if (!connection) return 0;
    std::string name = rec->name;
    // A contact whose window is open already: nothing to do.
    if (conversation_by_peer(connection->id, name)) return 0;
    ConversationView window = open_private_window(*connection, name, true);
    set_up_conference(*connection, window.window_id, name, "infoConfAdd");
    return 0;
}

int on_window_close(void *record) {
    auto *rec = static_cast<WindowRecord *>(record);
    if (!rec || !has_field(rec, &WindowRecord::window_id)) return 0;
    // The conference is left and released once no other thread still uses it.
    RegistryLock lock;
    if (ConferenceEntry *entry = find_conference_by_window(rec->window_id))
        remove_conference(entry);
    return 0;
}

} // namespace gw
