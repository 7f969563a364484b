#include "engine/window_morph.h"
#include "engine/account.h"

#include "engine/conversation_windows.h"
#include "engine/window_description.h"
#include "hostapi/host_api.h"
#include "settings/language.h"

namespace gw {

namespace {

int send_morph(WindowDescription &from, WindowDescription &to) {
    auto rec = make_record<MorphRecord>();
    rec.from = from.record();
    rec.to = to.record();
    return host_send("messageMorph", &rec);
}

} // namespace

void morph_to_group(Connection &connection, const ConversationView &view,
                    const std::string &joining_id, const std::string &display_id,
                    const std::string &display_name) {
    const std::string &joining_shown = shown_name(display_id, display_name);
    std::string unique = make_unique_window_name();
    std::string group_title = Lookup("Group Conversation");

    WindowDescription from(connection.id, view.window_id, "");
    WindowDescription to(OptionsUse::Morph, connection.id, group_title, group_title, true, unique,
                         own_full_name(connection), false);
    int window_id = send_morph(from, to);
    {
        RegistryLock lock;
        if (ConferenceEntry *e = find_conference_by_window(view.window_id))
            e->window_id = window_id;
    }

    // The partner first, then the one who joined; until the entry changes
    // below, the nick list is addressed by the partner's user id.
    const std::string &partner = view.peer_name;
    send_nick("messageNicklistAdd", window_id, connection.id, partner, view.title, partner);
    {
        RegistryLock lock;
        if (ConferenceEntry *e = find_conference_by_window(window_id))
            if (!participant_find(e->participants, partner))
                participant_add(e->participants, partner);
    }
    PostInfoLine(connection.id, window_id, "infoChatJoin", {{"username", view.title}});
    if (joining_id != partner) {
        send_nick("messageNicklistAdd", window_id, connection.id, partner, joining_shown,
                  display_id);
        PostInfoLine(connection.id, window_id, "infoChatJoin", {{"username", joining_shown}});
    }

    std::string title = Lookup("Group Conversation");
    {
        RegistryLock lock;
        if (ConferenceEntry *e = find_conference_by_window(window_id)) {
            e->is_group = 1;
            e->title = title;
            e->peer_name = unique;
        }
    }
    add_window_menus(connection, window_id, title, unique);
}

void morph_to_private(Connection &connection, const ConversationView &view,
                      const std::string &display_id, const std::string &display_name) {
    PostInfoLine(connection.id, view.window_id, "infoChatLeave",
                 {{"username", shown_name(display_id, display_name)}});

    Section section = account_section(connection);
    std::string listed, partner, title;
    bool known = false;
    {
        RegistryLock lock;
        ConferenceEntry *e = find_conference_by_window(view.window_id);
        if (!e || e->participants.size() != 1) return;
        listed = partner = title = e->participants.front();
        if (ContactEntry *contact = find_contact(connection, listed, section)) {
            known = true;
            title = contact->display_name();
            partner = contact->name;
        }
    }

    WindowDescription from(connection.id, view.window_id, view.peer_name);
    WindowDescription to(OptionsUse::Morph, connection.id, listed, title, true, "",
                         own_full_name(connection), known);
    int window_id = send_morph(from, to);
    {
        RegistryLock lock;
        if (ConferenceEntry *e = find_conference_by_window(view.window_id)) {
            e->window_id = window_id;
            e->is_group = 0;
            e->title = title;
            e->peer_name = partner;
            e->participants.clear();
        }
    }
    add_window_menus(connection, window_id, title, partner);
}

} // namespace gw
