// A contact's presence changed (103), and a message could not be delivered
// to a contact (102).
#include <optional>
#include <string>

#include "engine/conversations.h"
#include "engine/service_handles.h"
#include "engine/time_stamp.h"
#include "events/event_handlers.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "settings/language.h"
#include "text/ascii_case.h"

namespace gw {

namespace {

struct Presence {
    const char *window_key; // line in the contact's private window, or null
    const char *status_key; // line in the status window
    const char *reason_key; // the same with the status text, or null
    int online, away;
    const char *word;
    int level;
};

Presence presence_for(int code, bool was_away) {
    switch (code) {
    case 0:
    case 1:
        return {"infoContactOffline", "infoContactOffline", nullptr, 0, 0, "offline", 0};
    case 2:
        return {"infoContactOnline",
                was_away ? "infoContactReturn" : "infoContactOnline",
                nullptr,
                1,
                0,
                "online",
                10};
    case 3:
        return {nullptr, "infoContactAway", "infoContactAwayReason", 1, 1, "busy", 5};
    case 5:
        return {nullptr, "infoContactIdle", "infoContactIdleReason", 1, 1, "idle", 5};
    default:
        return {nullptr, "infoContactAway", "infoContactAwayReason", 1, 1, "away", 5};
    }
}

} // namespace

int on_contact_status(NMEVENT event, Connection &connection) {
    OwnedContact contact;
    if (nm().NMGetEventContact(event, contact.out()) != 0) return 0;
    ServiceText dn = read_service_text(nm().NMGetContactDN, contact.get());
    if (!dn.ok()) return 0;
    AccountProfile account = profile_snapshot(*connection.profile);

    std::string time = presence_time_stamp();
    unsigned short code = 0;
    char text_buffer[kServiceTextSize] = {};
    int result = nm().NMGetContactStatus(contact.get(), &code, text_buffer, kServiceTextSize);
    text_buffer[kServiceTextSize - 1] = '\0';
    std::string new_text = text_buffer;
    contact.reset();

    // What the host and the lines need, copied under the lock.
    std::string name, display_name, identity, status_text;
    MenuEntry *menu = nullptr;
    Presence presence{};
    {
        RegistryLock lock;
        ContactEntry *entry = find_contact_by_dn(connection, dn.text, account.section);
        if (!entry) return 0;
        ContactEntry *record = find_section_contact_by_dn(dn.text, account.section);
        if (!record) return 0;
        if (code == entry->last_status &&
            (!entry->status_text || equal_ignoring_case(*entry->status_text, new_text)))
            return 0; // nothing has changed
        entry->last_status = code;
        if (!new_text.empty()) entry->status_text = new_text;
        presence = presence_for(code, entry->away == 1);
        entry->online = presence.online;
        entry->away = presence.away;
        name = entry->name;
        display_name = entry->display_name();
        identity = entry->identity;
        status_text = entry->status_text.value_or(std::string());
        menu = record->menu;
    }

    if (presence.window_key)
        if (auto window = conversation_by_peer(connection.id, name))
            PostInfoLine(connection.id, window->window_id, presence.window_key,
                         {{"username", window->title}, {"time", time}});
    if (account.show_presence_lines) {
        if (presence.reason_key && !status_text.empty())
            PostInfoLine(connection.id, -1, presence.reason_key,
                         {{"username", display_name}, {"reason", status_text}, {"time", time}});
        else
            PostInfoLine(connection.id, -1, presence.status_key,
                         {{"username", display_name}, {"time", time}});
    }

    ContactRecordBuilder rec(connection.id, name, account.section, identity);
    rec.display_name(display_name)
        .display_name2(display_name)
        .presence(presence.word, presence.level)
        .menu(menu);
    host_send("contactlistUpdate", rec.record());
    return result;
}

int on_undeliverable(NMEVENT event, Connection &connection) {
    OwnedContact contact;
    if (nm().NMGetEventContact(event, contact.out()) != 0) return 0;
    ServiceText dn = read_service_text(nm().NMGetContactDN, contact.get());
    Section section =
        with_profile(*connection.profile, [](AccountProfile &p) { return p.section; });
    std::string name;
    {
        RegistryLock lock;
        ContactEntry *entry = find_contact_by_dn(connection, dn.text, section);
        if (!entry) return 0;
        name = entry->name;
    }
    contact.reset();
    if (auto window = conversation_by_peer(connection.id, name))
        PostInfoLine(connection.id, window->window_id, "infoIMUndeliverable",
                     {{"username", window->title}});
    return dn.status;
}

} // namespace gw
