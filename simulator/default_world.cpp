// The world the simulator builds when no nmsim.json lies beside it: enough
// for the reference host's demo and for tests that rely on its fixed names
// (simulator/README.md describes it).
#include "simulator/world.h"

namespace nmsim {

// Returns a string literal, so the pointer stays valid and nobody frees it. The text goes through
// the same parser as a caller's world, so a mistake in it shows only at run time, as
// NMSIM_ERR_WORLD. Users refer to each other by id in contacts and rules, so a renamed id must be
// changed in all those places.
const char *default_world_json() {
    // In a raw string the backslashes reach the JSON parser untouched, and there \\rtf1 becomes
    // \rtf1; only the closing mark with the json delimiter ends the literal. Each delay counts
    // from the step before: alice starts typing 300 ms after a message, stops 700 ms later, at
    // 1000 ms, and replies with no further delay.
    return R"json({
  "server": { "organisation": "Ostrevan", "unit": "Users" },
  "users": [
    { "id": "demo", "password": "demo", "full_name": "Demo User",
      "contacts": ["alice"],
      "folders": [
        { "name": "Friends", "contacts": ["bob", "carol"] },
        { "name": "Work", "contacts": ["dave", "alice"] }
      ] },
    { "id": "demo2", "password": "demo2", "full_name": "Demo User Two",
      "contacts": ["demo"] },
    { "id": "alice", "password": "alice", "full_name": "Alice Archer", "status": "available",
      "contacts": ["demo"],
      "rules": [
        { "on": "message", "do": "typing", "typing": true, "delay_ms": 300,
          "then": [
            { "do": "typing", "typing": false, "delay_ms": 700 },
            { "do": "reply", "delay_ms": 0, "text": "{\\rtf1\\ansi Hi! You wrote to me.}" }
          ] },
        { "on": "invited", "do": "join", "delay_ms": 1000 }
      ] },
    { "id": "bob", "password": "bob", "full_name": "Bob Baker", "status": "away",
      "status_text": "At lunch", "auto_reply": "Bob is at lunch",
      "contacts": ["demo", "carol"],
      "rules": [
        { "on": "login", "from": "demo", "do": "invite", "with": ["carol"], "delay_ms": 2000 },
        { "on": "joined", "from": "demo", "limit": "conference", "do": "reply", "delay_ms": 1000,
          "text": "{\\rtf1\\ansi Welcome! Carol and I are planning \\b lunch\\b0 .}" },
        { "on": "invited", "do": "join", "delay_ms": 1000 }
      ] },
    { "id": "carol", "password": "carol", "full_name": "Carol Clark", "status": "busy",
      "contacts": ["demo", "bob"],
      "rules": [
        { "on": "sent", "from": "alice", "to": "demo", "private": true, "limit": "conference",
          "do": "join", "delay_ms": 1500,
          "then": [
            { "do": "reply", "delay_ms": 1000, "text": "{\\rtf1\\ansi Hello both! Mind if I join?}" },
            { "do": "leave", "delay_ms": 5000 }
          ] },
        { "on": "invited", "do": "join", "delay_ms": 1000 }
      ] },
    { "id": "dave", "password": "dave", "full_name": "Dave Dunn" },
    { "id": "locked", "password": "locked", "full_name": "Locked Account", "login_error": 53516 },
    { "id": "disabled", "password": "disabled", "full_name": "Disabled Account", "login_error": 53551 },
    { "id": "expired", "password": "expired", "full_name": "Expired Password", "login_error": 53577 }
  ]
})json";
}

} // namespace nmsim
