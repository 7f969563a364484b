// What a contact's status code means to the host: one table for the import,
// the add-contact command and the presence events.
#ifndef GW_ENGINE_PRESENCE_CODE_H
#define GW_ENGINE_PRESENCE_CODE_H

namespace gw {

struct PresenceOfCode {
    int online; // 0 for offline (0) and invisible (1), else 1
    int away;   // 1 for busy, away, idle and every other code
    // The contact-list status word and level of the code: "offline" 0,
    // "online" 10, or "busy", "away", "idle" 5.
    const char *word;
    int level;
    // Status-window lines of an away code, without and with the contact's
    // status text; null when the contact is not away.
    const char *away_key;
    const char *reason_key;
};

// 0, 1 offline; 2 online; 3 busy; 5 idle; 4 and any other code away.
PresenceOfCode presence_of_code(int code);

} // namespace gw

#endif
