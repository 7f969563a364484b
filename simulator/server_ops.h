// What the simulated server does: presence and privacy as each user sees
// the others, conferences and messages, and the scripted peers' reactions.
// All of it runs with the library lock held and only queues events.
#ifndef GW_SIMULATOR_SERVER_OPS_H
#define GW_SIMULATOR_SERVER_OPS_H

#include <string>

#include "simulator/state.h"

namespace nmsim {

// ---- presence and privacy (presence.cpp) ----
// True when `owner`'s privacy settings keep `viewer` out.
bool blocks(const Server &sv, const User &owner, const User &viewer);
// `x`'s presence as `viewer` may see it (offline when hidden or invisible).
Presence seen_by(const Server &sv, const User &x, const User &viewer);
// `x` as `owner` sees it: his first folder contact, else the directory entry.
ContactRef contact_view(State &st, const User &owner, const User &x, bool snapshot = false);
// Points a contact at owner.folders[folder].contacts[index].
void set_folder_contact(ContactRef &c, const User &owner, size_t folder, size_t index);
// The folder contact a contact handle stands for, wherever it is now, and its folder.
FolderContact *find_folder_contact(User &owner, const ContactRef &ref, Folder **in);
// A contact for an id the directory does not know (injected events).
ContactRef unknown_contact(State &st, const std::string &owner, const std::string &id);
// Tells every session watching `x` about a change of what it may see (103).
void presence_changed(State &st, const User &x);
void set_presence(State &st, User &x, Presence p);
// Starts the session's record of what it sees of its contacts.
void init_seen(State &st, Session &s, const User &owner);
// Book-keeping when a folder contact of `target` is added to or removed
// from `owner`'s folders.
void watch_added(State &st, User &owner, const std::string &target);
void watch_removed(State &st, User &owner, const std::string &target);
// Queues an event for `to` when he has an active session.
bool deliver(State &st, const User &to, unsigned type, EventObj ev);
// An event about `about` for `to` carrying source, contact and conference.
EventObj about_event(State &st, const User &to, const User &about, int conference);

// ---- conferences (conferences.cpp) ----
Conference *open_conference(State &st, int id);
Member *find_member(Conference &c, const std::string &user);
Conference &create_conference(State &st, const User &creator);
int add_recipient(State &st, Conference &c, User &actor, User &target);
int invite(State &st, Conference &c, User &actor, User &target);
int join(State &st, Conference &c, User &actor);
int leave(State &st, Conference &c, User &actor);
int decline(State &st, Conference &c, User &actor);
int send_message(State &st, Conference &c, User &actor, const std::string &text);
int send_typing(State &st, Conference &c, User &actor, bool typing);
void leave_all(State &st, User &u);
// `from` writes to `to` in their private conference (made when missing).
int send_private(State &st, User &from, User &to, const std::string &text, int *conference);
// The newest open conference of exactly the two of them.
Conference *private_conference(State &st, const std::string &a, const std::string &b);

// ---- scripted peers (peers.cpp) ----
void on_message(State &st, Conference &c, const User &from, User &to);
void on_sent(State &st, Conference &c, const User &from, const User &to);
void on_invited(State &st, Conference &c, const User &inviter, User &invitee);
void on_joined(State &st, Conference &c, const User &joiner);
void on_login(State &st, const User &u);
void on_start(State &st);
// Runs every scheduled action due by `until`, in order; returns how many ran.
int run_due_actions(State &st, int64_t until);
std::optional<int64_t> next_due(const State &st);

} // namespace nmsim

#endif
