// A contact's presence changed (103), and a message could not be delivered
// to a contact (102).
#include <optional>
#include <string>

#include "engine/account.h"
#include "engine/conversations.h"
#include "engine/presence_code.h"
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

// The lines of a status change: into the contact's private window (null
// for none) and into the status window.
struct Presence {
    // Its online and away flags are stored on the contact, and its word and level go to the host.
    PresenceOfCode code;
    // Null while the contact is away, so an open private window gets no line for that change.
    const char *window_key;
    const char *status_key;
    const char *reason_key; // the status-window line with the status text, or null
};

// Offline is tested first, so an offline code never reaches the away branch. A contact coming back
// from away gets infoContactOnline in the private window but infoContactReturn in the status
// window.
Presence presence_for(int code, bool was_away) {
    PresenceOfCode p = presence_of_code(code);
    if (!p.online) return {p, "infoContactOffline", "infoContactOffline", nullptr};
    if (!p.away)
        return {p, "infoContactOnline", was_away ? "infoContactReturn" : "infoContactOnline",
                nullptr};
    return {p, nullptr, p.away_key, p.reason_key};
}

} // namespace

// Reads the new state from the service, compares and stores it under the registry lock, then shows
// lines and updates the host from copies once the lock is gone.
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
    // Ends the text inside the buffer even when it fills all of it, so building the string below
    // cannot run past the end.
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
        // This second record supplies only the menu, but without it the event is dropped before
        // any stored state changes.
        ContactEntry *record = find_section_contact_by_dn(dn.text, account.section);
        if (!record) return 0;
        // A repeat is dropped: with the same code, "Lunch" followed by "lunch" produces no line
        // and no host update.
        if (code == entry->last_status &&
            (!entry->status_text || equal_ignoring_case(*entry->status_text, new_text)))
            return 0; // nothing has changed
        entry->last_status = code;
        // An empty text leaves the stored one in place, and the reason line below then shows that.
        if (!new_text.empty()) entry->status_text = new_text;
        // Must run before entry->away is overwritten two lines down, because it needs the previous
        // away state to tell a return from a plain arrival.
        presence = presence_for(code, entry->away == 1);
        entry->online = presence.code.online;
        entry->away = presence.code.away;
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
    // The setting governs only the status window (-1); the private window line and the host update
    // happen either way.
    if (account.show_presence_lines) {
        // The reason line needs a text to show; an away contact without one gets the plain away
        // line.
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
        .presence(presence.code.word, presence.code.level)
        .menu(menu);
    host_send("contactlistUpdate", rec.record());
    return result;
}

// Shows the failure only in a private window that is already open; for an unknown contact or with
// no window, nothing is shown.
int on_undeliverable(NMEVENT event, Connection &connection) {
    OwnedContact contact;
    if (nm().NMGetEventContact(event, contact.out()) != 0) return 0;
    ServiceText dn = read_service_text(nm().NMGetContactDN, contact.get());
    Section section = account_section(connection);
    std::string name;
    {
        RegistryLock lock;
        ContactEntry *entry = find_contact_by_dn(connection, dn.text, section);
        if (!entry) return 0;
        // Copied because the entry is used only under the lock, while the window lookup runs after
        // it is released.
        name = entry->name;
    }
    contact.reset();
    if (auto window = conversation_by_peer(connection.id, name))
        PostInfoLine(connection.id, window->window_id, "infoIMUndeliverable",
                     {{"username", window->title}});
    return dn.status;
}

} // namespace gw
