/*
 * Implements the typed commands that drive a messaging plug-in and the simulated service behind
 * it. add_host_commands registers the handlers; a handler looks things up in the session's model,
 * builds a record whose pointers lead into local strings, and passes it to the plug-in by event
 * name, so those strings must outlive the call. To learn what a request did, it takes a mark from
 * the host first, makes the request and lets the session settle from that mark. The current window
 * kept in the session links open and window to send, type, close and invite.
 */
#include "host/gwhost_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/dialog_driver.h"
#include "host/gwhost_requests.h"
#include "host/gwhost_session.h"
#include "host/service_control.h"
#include "host/terminal_text.h"
#include "text/ascii_case.h"

namespace gw::gwhost {

namespace {

// One modifiable array shared by the records that carry a medium, so the pointer they hold stays
// valid for the whole run.
char kMedium[] = "NOVELL";
// Control ids of the preferences dialog's templates in the language pack.
constexpr int kPreferencesTabs = 1032, kAllowedList = 1005, kBlockedList = 1004,
              kPrivacyStatus = 1037;
using Args = std::vector<std::string>;

// The account a command is about: the named one, else the first.
std::optional<AccountView> account_named(Session &s, const std::string &name) {
    // A name that matches no account gives nothing; the first account stands in only when no name
    // was given.
    if (!name.empty()) return s.model().account(name);
    auto all = s.model().accounts();
    if (all.empty()) return std::nullopt;
    return all.front();
}

// Reports the failure itself, so a caller that gets nothing back returns without a message of its
// own.
std::optional<AccountView> need_account(Session &s, const std::string &name) {
    auto a = account_named(s, name);
    if (!a) s.say("no account " + name + " (see accounts)");
    return a;
}

// Runs a request and tells the user when the plug-in did nothing visible.
template <typename F> void answered(Session &s, F request) {
    // The mark has to be taken before the request, or what the plug-in does during the call would
    // lie before it and be missed.
    uint64_t mark = s.host().mark();
    request();
    if (!s.settle(mark)) s.say("(no change)");
}

// A contact-list request: the lines of the tree that changed, or "(no change)".
// The contact lines of a tree, each with the folder it is shown in, so that
// a contact moved from one folder to another counts as changed.
std::vector<std::string> placed_lines(const std::vector<std::string> &tree) {
    // Reads the indentation contact_tree writes. A section header has none and is skipped; "
    // Friends/" sets the folder to "Friends/"; then "    Bob (bob)  online" becomes "Friends/Bob
    // (bob)  online". The four-space test must come first, since such a line also begins with two
    // spaces.
    std::vector<std::string> out;
    std::string folder;
    for (const std::string &l : tree) {
        if (l.rfind("    ", 0) == 0)
            out.push_back(folder + l.substr(4));
        else if (l.rfind("  ", 0) == 0 && !l.empty() && l.back() == '/')
            folder = l.substr(2);
        else if (l.rfind("  ", 0) == 0) {
            // Two spaces without a closing slash mean a contact outside the folders, so a folder
            // left from an earlier section must not be put before it.
            folder.clear();
            out.push_back(l.substr(2));
        }
    }
    return out;
}

// Compares the placed lines from before and after the request, additions first. Moving bob from
// Friends to Work prints "+ Work/Bob (bob)  online" and "- Friends/Bob (bob)  online". The status
// is part of a line, so a status that changes while the session settles is printed as well.
template <typename F> void tree_change(Session &s, F request) {
    auto before = placed_lines(contact_tree(s.model().contacts(), s.model().accounts()));
    uint64_t mark = s.host().mark();
    request();
    s.settle(mark);
    auto after = placed_lines(contact_tree(s.model().contacts(), s.model().accounts()));
    std::multiset<std::string> old(before.begin(), before.end()), now(after.begin(), after.end());
    bool changed = false;
    for (const std::string &l : after)
        if (!old.count(l)) {
            s.say("+ " + l);
            changed = true;
        }
    for (const std::string &l : before)
        if (!now.count(l)) {
            s.say("- " + l);
            changed = true;
        }
    if (!changed) s.say("(no change)");
}

// The host's record of one contact, for the contact requests.
struct ContactRecord {
    // These strings own the text that rec and node point into, so the object must live until the
    // plug-in call has returned, and changing a string afterwards means setting its pointer again.
    std::string name, display, section, identity, group;
    GroupNode node{};
    ContactListRecord rec{};
    ContactRecord(const ContactView &c, int connection, const std::string &new_group = "") {
        name = c.name;
        display = c.display.empty() ? c.name : c.display;
        section = c.section;
        // For the name bob shown as Bob this gives "1:bob:Bob"; without a display name, the name
        // serves for both parts.
        identity = "1:" + name + ":" + display;
        group = new_group;
        rec.record_size = sizeof rec;
        rec.medium = kMedium;
        rec.connection_id = connection;
        rec.display_name = display.data();
        rec.name = name.data();
        rec.section = section.empty() ? nullptr : section.data();
        rec.identity = identity.data();
        rec.menu = c.menu;
        rec.callback = c.callback;
        // An empty group, or "root" in any case, leaves rec.groups null, as the value-initialised
        // record has it.
        if (!group.empty() && ascii_lowered(group) != "root") {
            node.record_size = sizeof node;
            node.name = group.data();
            rec.groups = &node;
        }
    }
    // A copy's rec would still point into the strings of the original.
    ContactRecord(const ContactRecord &) = delete;
};

// The first connection is the default; -1 stands for having none.
int connection_for(Session &s) {
    auto conns = s.model().connections();
    return conns.empty() ? -1 : conns.front().id;
}

// The window a conversation command is about: "#N" as its first argument,
// else the current one. Consumes the "#N".
std::optional<WindowView> target_window(Session &s, Args &args) {
    int id = s.current_window();
    // "#12" is read from behind the # as 12 and removed, so the caller finds its own arguments
    // from index 0 on. A lone "#" has no number and is left as an ordinary argument.
    if (!args.empty() && args[0].size() > 1 && args[0][0] == '#') {
        id = std::atoi(args[0].c_str() + 1);
        args.erase(args.begin());
    }
    auto w = s.model().window(id);
    // Id 0 means that no window is current, the value cmd_close sets, and so gets the message that
    // points to open.
    if (!w) s.say(id ? "no window #" + std::to_string(id) : "no conversation open (see open)");
    return w;
}

// Lists the accounts without arguments; otherwise the first argument is the verb. form, edit and
// add work on the fields the plug-in returns from request_form: form prints them, while edit and
// add fill in values and send the whole set back through submit_form, so a field not mentioned
// keeps the value the plug-in gave it.
Outcome cmd_accounts(Session &s, const Args &args) {
    if (args.empty()) {
        auto accounts = s.model().accounts();
        if (accounts.empty()) s.say("no accounts");
        for (const AccountView &a : accounts) {
            auto c = s.model().connection_of(a.user);
            s.say("  " + a.user + ": " + (a.status.empty() ? "?" : a.status) +
                  (a.connected ? ", connected" : "") +
                  (c ? " (connection " + std::to_string(c->id) + ")" : "") +
                  (a.section.empty() ? "" : ", section " + a.section));
        }
        return Outcome::done;
    }
    const std::string &verb = args[0];
    if (verb == "form" || verb == "edit") {
        std::optional<AccountView> a;
        // A named account must exist. form without a name goes on with a empty and asks for the
        // form of a new account; the next line stops edit in that case, which is what makes *a
        // valid further down.
        if (args.size() > 1 && !(a = need_account(s, args[1]))) return Outcome::done;
        if (verb == "edit" && !a) return Outcome::usage;
        auto fields = request_form(s, a ? &*a : nullptr);
        if (fields.empty()) {
            s.say("(the plug-in offers no form)");
            return Outcome::done;
        }
        if (verb == "form") {
            // The value of a "text-private" field is left out of the listing; its name, type and
            // label are still printed.
            for (const FormField &f : fields)
                s.say("  " + f.name + " (" + f.type + ")" +
                      (f.label.empty() ? "" : ": " + f.label) +
                      (f.value.empty() || f.type == "text-private" ? "" : " = " + f.value));
            return Outcome::done;
        }
        // Arguments 0 and 1 are the verb and the user, so the fields start at 2. The split is at
        // the first =, so "server=a=b" sets server to "a=b". A malformed pair or unknown field
        // returns before submit_form, so the plug-in gets either all of the changes or none.
        for (size_t i = 2; i < args.size(); ++i) {
            size_t eq = args[i].find('=');
            if (eq == std::string::npos) return Outcome::usage;
            std::string name = args[i].substr(0, eq), value = args[i].substr(eq + 1);
            auto it = std::find_if(fields.begin(), fields.end(),
                                   [&](const FormField &f) { return f.name == name; });
            if (it == fields.end()) {
                s.say("the form has no field " + name);
                return Outcome::done;
            }
            it->value = value;
        }
        answered(s, [&] { submit_form(s, &*a, fields, a->section); });
        return Outcome::done;
    }
    if (verb == "add") {
        if (args.size() < 4) return Outcome::usage;
        auto fields = request_form(s, nullptr);
        if (fields.empty()) {
            s.say("(the plug-in offers no form)");
            return Outcome::done;
        }
        const std::map<std::string, std::string> values = {
            {"username", args[1]},
            {"password", args[2]},
            {"server", args[3]},
            {"port", args.size() > 4 ? args[4] : ""},
            {"autoconnect", args.size() > 5 && args[5] == "auto" ? "1" : "0"}};
        // Form fields decide what is sent: a value whose name the form lacks is dropped, and a
        // field not in the map keeps its content. An omitted port also leaves the form's own port
        // in place instead of blanking it.
        for (FormField &f : fields) {
            auto v = values.find(f.name);
            if (v != values.end() && !(f.name == "port" && v->second.empty())) f.value = v->second;
        }
        answered(s, [&] {
            // Here 0 means refusal, unlike the call_accounts results, where a negative number is
            // the failure.
            int r = submit_form(s, nullptr, fields, "");
            if (r == 0) s.say("the plug-in refused the form");
        });
        return Outcome::done;
    }
    if (verb == "remove") {
        if (args.size() < 2) return Outcome::usage;
        auto a = need_account(s, args[1]);
        if (!a) return Outcome::done;
        std::string user = a->user;
        AccountRecord rec{};
        rec.record_size = sizeof rec;
        rec.user_name = user.data();
        rec.medium = kMedium;
        answered(s, [&] {
            // A negative result from the account's own callback leads to the general medium event
            // with the same record. cmd_connect and cmd_prefs fall back in the same way.
            if (call_accounts(s, *a, "accounts_remove", &rec) < 0)
                call_medium(s, "medium_accountRemove", &rec);
        });
        return Outcome::done;
    }
    return Outcome::usage;
}

// Serves both connect and disconnect. The strings the record points to are locals of this
// function, and answered runs the lambda before it returns, so they are still alive during the
// call.
Outcome cmd_connect(Session &s, const Args &args, bool connect) {
    auto a = need_account(s, args.empty() ? "" : args[0]);
    if (!a) return Outcome::done;
    std::string user = a->user, section = a->section;
    AccountRecord rec{};
    rec.record_size = sizeof rec;
    rec.user_name = user.data();
    rec.medium = kMedium;
    rec.section = section.empty() ? nullptr : section.data();
    answered(s, [&] {
        if (call_accounts(s, *a, connect ? "accounts_connect" : "accounts_disconnect", &rec) >= 0)
            return;
        // The two fallbacks differ: connecting reuses the account record, while disconnecting
        // names a connection by id and so needs a record of another type. Without a connection
        // nothing is sent, and answered can report no change.
        if (connect) {
            call_medium(s, "medium_accountConnect", &rec);
        } else if (auto c = s.model().connection_of(user)) {
            ConnectionRecord cr{};
            cr.record_size = sizeof cr;
            cr.medium = kMedium;
            cr.connection_id = c->id;
            call_medium(s, "medium_connectionRemove", &cr);
        }
    });
    return Outcome::done;
}

// Lists the tree without arguments. The changing verbs run inside tree_change, which prints the
// difference; except for add, they need a contact that is already on the list.
Outcome cmd_contacts(Session &s, const Args &args) {
    if (args.empty()) {
        auto contacts = s.model().contacts();
        // Status messages the host learns from the plug-in's tooltips.
        for (const ContactView &c : contacts) {
            // Only a contact with some other status, such as away, is worth a tooltip request;
            // these three are passed over.
            if (c.status.empty() || c.status == "offline" || c.status == "online") continue;
            // A tooltip row counts when its label contains "status" and its value says more than
            // the status word. For an away contact, "At lunch" is stored and "Away" is not.
            for (const auto &[label, value] : request_tooltip(s, c))
                if (ascii_lowered(label).find("status") != std::string::npos &&
                    ascii_lowered(value) != c.status)
                    s.model().set_status_text(c.name, value);
        }
        // The contacts are fetched again because the loop may have stored status texts that the
        // copy taken above does not have.
        auto lines = contact_tree(s.model().contacts(), s.model().accounts());
        if (lines.empty()) s.say("the contact list is empty");
        for (const std::string &l : lines)
            s.say(l);
        return Outcome::done;
    }
    const std::string &verb = args[0];
    if (args.size() < 2) return Outcome::usage;
    const std::string &id = args[1];
    if (verb == "add") {
        if (args.size() < 3) return Outcome::usage;
        ContactView c;
        c.name = id;
        c.display = args.size() > 3 ? join_arguments(args, 3) : id;
        if (auto a = account_named(s, "")) c.section = a->section;
        tree_change(s, [&] {
            ContactRecord r(c, connection_for(s), args[2]);
            call_medium(s, "medium_contactAdd", &r.rec);
            // The folder is recorded only if the contact is in the model after the call. The model
            // writes the top level as an empty string, while the user types root.
            if (s.model().contact(c.name))
                s.model().set_group(c.name, ascii_lowered(args[2]) == "root" ? "" : args[2]);
        });
        return Outcome::done;
    }
    auto c = s.model().contact(id);
    if (!c) {
        s.say("(no change: " + id + " is not on the contact list)");
        return Outcome::done;
    }
    if (verb == "move") {
        if (args.size() < 3) return Outcome::usage;
        tree_change(s, [&] {
            // The record carries no group here; the destination travels in req.group, where null
            // means the top level.
            ContactRecord r(*c, c->connection);
            std::string group = args[2];
            GroupNode node{};
            node.record_size = sizeof node;
            node.name = group.data();
            ContactChangeRequest req{};
            req.record_size = sizeof req;
            req.contact = &r.rec;
            req.group = ascii_lowered(group) == "root" ? nullptr : &node;
            call_medium(s, "medium_contactChange", &req);
            // Has to happen inside the lambda, so that the second tree tree_change takes already
            // shows the contact in its new folder.
            s.model().set_group(c->name, ascii_lowered(group) == "root" ? "" : group);
        });
    } else if (verb == "rename") {
        if (args.size() < 3) return Outcome::usage;
        tree_change(s, [&] {
            ContactView renamed = *c;
            renamed.display = join_arguments(args, 2);
            ContactRecord r(renamed, c->connection);
            // The record was built with the new display name, but the identity must still hold the
            // old one. Assigning may move the string's buffer, so rec.identity is set again on the
            // next line.
            r.identity = "1:" + c->name + ":" + c->display;
            r.rec.identity = r.identity.data();
            call_medium(s, "contact_displayNameChange", &r.rec);
        });
    } else if (verb == "remove") {
        tree_change(s, [&] {
            ContactRecord r(*c, c->connection, args.size() > 2 ? args[2] : "");
            call_medium(s, "medium_contactRemove", &r.rec);
        });
    } else {
        return Outcome::usage;
    }
    return Outcome::done;
}

// Brings an existing window forward or asks the plug-in for a new one. The connection is that of
// the account given as second argument, else the first one.
Outcome cmd_open(Session &s, const Args &args) {
    int connection = connection_for(s);
    if (args.size() > 1) {
        auto c = s.model().connection_of(args[1]);
        if (!c) {
            s.say("no connection of " + args[1]);
            return Outcome::done;
        }
        connection = c->id;
    }
    std::string name = args[0];
    // A window is named for its contact's display name: an open private
    // window of that contact is brought forward, so that the conversation
    // goes on in its conference rather than in a new one.
    std::string display;
    if (auto known = s.model().contact(name)) {
        name = known->name;
        display = known->display;
    }
    auto open = s.model().window_with(name);
    // The contact's id is tried first and the display name second, as a window may carry either.
    if (!open && !display.empty()) open = s.model().window_with(display);
    // A group window, or one on another connection, is not this private conversation, so in those
    // cases a new window is requested.
    if (open && !open->group && open->connection == connection) {
        s.set_current_window(open->id);
        return Outcome::done;
    }
    WindowRecord rec{};
    rec.record_size = sizeof rec;
    rec.medium = kMedium;
    rec.connection_id = connection;
    rec.name = name.data();
    // Taken before the request, so that a messageMenuAdd that arrives during the call itself is
    // still found by the wait, which gives up after five seconds.
    uint64_t mark = s.host().mark();
    call_medium(s, "medium_windowRequest", &rec);
    // The window is ready for messages once its menus are in.
    auto menu = s.host().wait_for("messageMenuAdd", {}, std::chrono::seconds(5), mark);
    if (menu)
        s.set_current_window(static_cast<int>(menu->num("window")));
    else
        s.say("(no window opened)");
    return Outcome::done;
}

Outcome cmd_windows(Session &s, const Args &) {
    auto windows = s.model().windows();
    if (windows.empty()) s.say("no windows");
    for (const WindowView &w : windows) {
        std::string nicks;
        for (const auto &n : w.nicks)
            nicks += (nicks.empty() ? "" : ", ") + n.second;
        // The star marks the current window, and an untitled window shows its name: "* #3 Team
        // (group): Ann, Ben".
        std::string line = (w.id == s.current_window() ? "* #" : "  #") + std::to_string(w.id) +
                           " " + (w.title.empty() ? w.name : w.title) +
                           (w.group ? " (group)" : "") + (nicks.empty() ? "" : ": " + nicks);
        auto status = w.states.find("status");
        if (status != w.states.end() && !status->second.empty())
            line += " [" + status->second + "]";
        s.say(line);
    }
    return Outcome::done;
}

// Takes the number with or without its #, so "#3" and "3" choose the same window. An unknown
// number leaves the current window as it was.
Outcome cmd_window(Session &s, const Args &args) {
    int id = std::atoi(args[0].c_str() + (args[0][0] == '#' ? 1 : 0));
    if (!s.model().window(id)) {
        s.say("no window #" + args[0]);
        return Outcome::done;
    }
    s.set_current_window(id);
    return Outcome::done;
}

Outcome cmd_send(Session &s, const Args &given) {
    // A copy, because target_window removes a leading "#N" and the handler receives its arguments
    // as const; type, close and invite do the same.
    Args args = given;
    auto w = target_window(s, args);
    if (!w) return Outcome::done;
    if (args.empty()) return Outcome::usage;
    std::string html = join_arguments(args, 0);
    MessageRecord rec{};
    rec.record_size = sizeof rec;
    rec.medium = kMedium;
    rec.connection_id = w->connection;
    rec.text = html.data();
    rec.window_id = w->id;
    // The user's own line is printed before the call, so that it stands above anything the plug-in
    // prints while handling the message.
    s.say("[" + std::string("#") + std::to_string(w->id) + " " +
          (w->title.empty() ? w->name : w->title) + "] me: " + terminal_text(html, s.styled()));
    call_medium(s, "medium_messageSend", &rec);
    return Outcome::done;
}

Outcome cmd_type(Session &s, const Args &given) {
    Args args = given;
    auto w = target_window(s, args);
    if (!w) return Outcome::done;
    if (args.empty() || (args[0] != "on" && args[0] != "off")) return Outcome::usage;
    const char *event = args[0] == "on" ? "edit_userIsTyping" : "edit_userIsNotTyping";
    // A callback the window registered for this very event is preferred; with none, or a null one,
    // the event goes to the medium.
    auto it = w->edit_events.find(event);
    EditEventRecord rec{};
    rec.record_size = sizeof rec;
    rec.window_id = w->id;
    if (it != w->edit_events.end() && it->second)
        testing::TestHost::invoke(it->second, event, &rec);
    else
        call_medium(s, event, &rec);
    return Outcome::done;
}

Outcome cmd_close(Session &s, const Args &given) {
    Args args = given;
    auto w = target_window(s, args);
    if (!w) return Outcome::done;
    WindowRecord rec{};
    rec.record_size = sizeof rec;
    rec.medium = kMedium;
    rec.connection_id = w->connection;
    rec.window_id = w->id;
    // The plug-in hears of the closing while the model still has the window. drop_window then
    // removes it and returns the callbacks with their targets. w is a local copy, so its id can
    // still be used after that.
    call_medium(s, "medium_windowClose", &rec);
    // The host discards the window and gives back what its menus held.
    for (auto [callback, target] : s.model().drop_window(w->id))
        if (callback) testing::TestHost::invoke(callback, "menu-destroy", nullptr, target);
    // Resets to 0 only if the closed window was the current one; closing another by "#N" leaves
    // the prompt where it is.
    if (s.current_window() == w->id) s.set_current_window(0);
    s.say("#" + std::to_string(w->id) + " closed");
    return Outcome::done;
}

Outcome cmd_status(Session &s, const Args &args) {
    std::string wanted = ascii_lowered(args[0]);
    // "online" is accepted as another word for available. The comparison ignores case, but the
    // name sent on is the plug-in's own spelling: "AWAY" finds an entry "Away" and sends "Away".
    if (wanted == "online") wanted = "available";
    std::string name;
    for (const StatusEntryView &e : s.model().status_entries())
        if (ascii_lowered(e.name) == wanted) name = e.name;
    if (name.empty()) {
        std::string names;
        for (const StatusEntryView &e : s.model().status_entries())
            names += (names.empty() ? "" : ", ") + ascii_lowered(e.name);
        s.say("the plug-in offers no status " + args[0] +
              (names.empty() ? "" : " (it offers " + names + ")"));
        return Outcome::done;
    }
    std::string message = join_arguments(args, 1);
    StatusChangeRequest rec{};
    rec.record_size = sizeof rec;
    rec.status_name = name.data();
    rec.message = message.empty() ? nullptr : message.data();
    // Without a message the pointer is null and the flag 0, so no message is not passed as an
    // empty one.
    rec.has_message = message.empty() ? 0 : 1;
    answered(s, [&] { call_medium(s, "events_statusChange", &rec); });
    return Outcome::done;
}

// The menu of a thing the user names: "account demo", "contact bob", "window 3".
std::vector<MenuEntry *> menu_roots(Session &s, const std::string &kind, const std::string &name) {
    // An account or contact has at most one root, while a window gets one for each recorded
    // messageMenuAdd call that names it. An empty result covers both an unknown name and a thing
    // without a menu.
    std::vector<MenuEntry *> roots;
    if (kind == "account") {
        if (auto c = s.model().connection_of(name); c && c->menu) roots.push_back(c->menu);
    } else if (kind == "contact") {
        if (auto c = s.model().contact(name); c && c->menu) roots.push_back(c->menu);
    } else if (kind == "window") {
        int id = std::atoi(name.c_str() + (!name.empty() && name[0] == '#' ? 1 : 0));
        if (auto w = s.model().window(id)) {
            // The root entries stay the plug-in's; the host kept their targets.
            (void)w;
            for (const testing::Call &c : s.host().calls("messageMenuAdd"))
                if (c.num("window") == id) {
                    auto rec = c.record<WindowMenuRecord>();
                    if (rec.menu) roots.push_back(rec.menu);
                }
        }
    }
    return roots;
}

// Without an item the entries of the roots are listed; with one, the roots are tried in turn until
// run_menu reports through selected that it was chosen.
Outcome cmd_menu(Session &s, const Args &args) {
    if (args[0] != "account" && args[0] != "contact" && args[0] != "window") return Outcome::usage;
    auto roots = menu_roots(s, args[0], args[1]);
    if (roots.empty()) {
        s.say("no menu for " + args[0] + " " + args[1]);
        return Outcome::done;
    }
    std::string select = join_arguments(args, 2);
    // Marked before run_menu, since choosing an item acts inside that call and the later settle
    // has to see its effects.
    uint64_t mark = s.host().mark();
    bool any = false, selected = false;
    for (MenuEntry *root : roots) {
        if (selected) break;
        auto items = run_menu(s, root, select, selected);
        if (select.empty())
            for (size_t i = 0; i < items.size(); ++i)
                s.say("  " + std::to_string(i + 1) + ". " + items[i].label);
        any = any || !items.empty();
    }
    if (!any)
        s.say("(the menu is empty)");
    else if (!select.empty() && !selected)
        s.say("the menu has no item " + select);
    else if (selected && !s.settle(mark))
        s.say("(no change)");
    return Outcome::done;
}

// Chooses "Invite" from the window's menus, which starts the plug-in's own dialog. The contact
// given is not passed to the plug-in; it is repeated in the message for the user to pick there.
Outcome cmd_invite(Session &s, const Args &given) {
    Args args = given;
    auto w = target_window(s, args);
    if (!w) return Outcome::done;
    if (args.empty()) return Outcome::usage;
    uint64_t mark = s.host().mark();
    bool selected = false;
    for (MenuEntry *root : menu_roots(s, "window", std::to_string(w->id)))
        if (!selected) run_menu(s, root, "Invite", selected);
    if (!selected) {
        s.say("(no change: the window's menu offers no invitation)");
        return Outcome::done;
    }
    s.settle(mark);
    if (s.model().open_dialogs() > 0)
        s.say("the plug-in opened its invite dialog: choose " + args[0] + " there");
    else
        s.say("(no change)");
    return Outcome::done;
}

Outcome cmd_prefs(Session &s, const Args &args, bool privacy) {
    auto a = need_account(s, args.empty() ? "" : args[0]);
    if (!a) return Outcome::done;
    std::string user = a->user;
    AccountRecord rec{};
    rec.record_size = sizeof rec;
    rec.user_name = user.data();
    rec.medium = kMedium;
    // Dialogs may already be open, so success is judged by the count rising: with one open before,
    // there must be at least two afterwards.
    size_t before = s.model().open_dialogs();
    uint64_t mark = s.host().mark();
    if (call_accounts(s, *a, "accounts_preferences", &rec) < 0)
        call_medium(s, "medium_accountPreferences", &rec);
    s.settle(mark);
    if (s.model().open_dialogs() <= before) {
        s.say(before ? "(no change: the plug-in opened no new window)"
                     : "(no change: the plug-in opened no preferences window)");
        return Outcome::done;
    }
    if (!privacy) {
        s.say("the preferences of " + user +
              " are open (dialogs lists their fields; dialog changes them)");
        return Outcome::done;
    }
    // The privacy lists: the preferences' Privacy tab, once the plug-in
    // has filled it from the server.
    s.say("the privacy settings of " + user + " are open (dialogs lists their controls)");
    std::vector<void *> open = s.model().dialog_windows();
    // Going through select_item sends the tab notifications a click would cause; changing the tab
    // alone would not tell the dialog to switch pages.
    select_item(open, kPreferencesTabs, "Privacy");
    // The page asks the server and shows the answer in its status line, or
    // hides that line when the lists may be changed.
    auto status = [&] {
        // The windows are asked for on each call, because the page with the status line may appear
        // while the command waits. A line that is hidden or not found gives an empty result.
        std::vector<void *> now = s.model().dialog_windows();
        return control_shown(now, kPrivacyStatus) ? read_control(now, kPrivacyStatus)
                                                  : std::vector<std::string>{};
    };
    // The first text is taken as the one shown while the server is being asked. The loop ends when
    // the text changes, when the line disappears or after ten seconds; with no line at the start
    // it does not run at all.
    const auto asking = status();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!asking.empty() && status() == asking && std::chrono::steady_clock::now() < until) {
        s.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int id : {kAllowedList, kBlockedList})
        for (const std::string &line : read_control(s.model().dialog_windows(), id))
            s.say(line);
    for (const std::string &line : status())
        s.say(line);
    return Outcome::done;
}

// Acts through the simulated service rather than the plug-in. Apart from sees, which only reads
// and returns early, each verb leaves its result in rc, where 0 is success and anything else is
// printed as a refusal.
Outcome cmd_peer(Session &s, const Args &args) {
    if (!s.service().available()) {
        s.say("peer commands need the simulated service");
        return Outcome::done;
    }
    const std::string &peer = args[0], &verb = args[1];
    auto me = account_named(s, "");
    std::string user = me ? me->user : "";
    int rc = 0;
    if (verb == "say") {
        if (args.size() < 3) return Outcome::usage;
        rc = s.service().peer_send(peer, user, rtf_of(join_arguments(args, 2)));
    } else if (verb == "status") {
        if (args.size() < 3) return Outcome::usage;
        int code = presence_code(args[2]);
        if (code < 0) return Outcome::usage;
        rc = s.service().peer_status(peer, code, join_arguments(args, 3));
    } else if (verb == "join") {
        if (args.size() < 3) return Outcome::usage;
        int conference = s.service().find_conference(user, args[2]);
        // find_conference answers 0 when there is none; that becomes -1, so it is reported like a
        // refusal by the service.
        rc = conference ? s.service().peer_join(peer, conference) : -1;
    } else if (verb == "leave") {
        int conference = s.service().find_conference(peer, user);
        rc = conference ? s.service().peer_leave(peer, conference) : -1;
    } else if (verb == "sees") {
        if (args.size() < 3) return Outcome::usage;
        auto st = s.service().user_status(args[2]);
        if (!st) {
            s.say("the server knows no " + args[2]);
            return Outcome::done;
        }
        s.say(peer + " sees " + args[2] + " as " + presence_word(st->first) +
              (st->second.empty() ? "" : ": \"" + st->second + "\""));
        return Outcome::done;
    } else {
        return Outcome::usage;
    }
    if (rc != 0) s.say("(the simulated service refused: " + std::to_string(rc) + ")");
    return Outcome::done;
}

// What the simulated server holds for a user: folders with their contacts,
// and the privacy lists.
Outcome cmd_server(Session &s, const Args &args) {
    std::string state = s.service().server_state();
    if (state.empty()) {
        s.say("(the service library is not the simulated service)");
        return Outcome::done;
    }
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object,
    // so it ends as a user the server does not know.
    nlohmann::json world = nlohmann::json::parse(state, nullptr, false);
    const nlohmann::json *user = nullptr;
    // world must stay non-const: operator[] then adds a null for a missing "users", which is_array
    // rejects. The user pointer leads into world and is valid only as long as world lives.
    if (world.is_object() && world["users"].is_array())
        for (const nlohmann::json &u : world["users"])
            if (ascii_lowered(u.value("id", "")) == ascii_lowered(args[0])) user = &u;
    if (!user) {
        s.say("the server knows no " + args[0]);
        return Outcome::done;
    }
    s.say("On the server, " + args[0] + "'s contact list:");
    for (const nlohmann::json &f : (*user)["folders"]) {
        std::string names;
        for (const nlohmann::json &c : f["contacts"])
            names += (names.empty() ? "" : ", ") + c.value("display_name", "") + " (" +
                     c.value("id", "") + ")";
        s.say("  " + f.value("name", "") + ": " + (names.empty() ? "-" : names));
    }
    const nlohmann::json &privacy = (*user)["privacy"];
    for (const char *list : {"allowed", "blocked"}) {
        std::string names;
        // An entry without a name is shown by its id, and one with neither as an empty text.
        for (const nlohmann::json &e : privacy[list])
            names += (names.empty() ? "" : ", ") + e.value("name", e.value("id", ""));
        s.say(std::string("  ") + list + ": " + (names.empty() ? "-" : names));
    }
    return Outcome::done;
}

Outcome cmd_drop(Session &s, const Args &args) {
    if (!s.service().available()) {
        s.say("drop needs the simulated service");
        return Outcome::done;
    }
    auto a = need_account(s, args.empty() ? "" : args[0]);
    if (!a) return Outcome::done;
    // Announced first, so that whatever the plug-in prints about the lost connection comes after
    // its cause.
    s.say("(the network drops the connection of " + a->user + ")");
    if (int rc = s.service().drop_connection(a->user); rc != 0)
        s.say("(the simulated service refused: " + std::to_string(rc) + ")");
    return Outcome::done;
}

Outcome cmd_tooltip(Session &s, const Args &args) {
    auto c = s.model().contact(args[0]);
    if (!c) {
        s.say("no contact " + args[0]);
        return Outcome::done;
    }
    auto items = request_tooltip(s, *c);
    if (items.empty()) s.say("(no tooltip)");
    for (const auto &[label, value] : items)
        s.say("  " + label + ": " + value);
    return Outcome::done;
}

} // namespace

// Ignores case and returns -1 for an unknown word. "online" and "available" share code 2, so
// "online" comes back from presence_word as "available".
int presence_code(const std::string &word) {
    static const std::map<std::string, int> codes = {
        {"offline", 0}, {"invisible", 1}, {"available", 2}, {"online", 2},
        {"busy", 3},    {"away", 4},      {"idle", 5}};
    auto it = codes.find(ascii_lowered(word));
    return it == codes.end() ? -1 : it->second;
}

// Codes outside 0 to 5 read "custom", a word presence_code does not accept in return.
std::string presence_word(int code) {
    switch (code) {
    case 0:
        return "offline";
    case 1:
        return "invisible";
    case 2:
        return "available";
    case 3:
        return "busy";
    case 4:
        return "away";
    case 5:
        return "idle";
    default:
        return "custom";
    }
}

// Builds one block per section, sorted by name: a header such as "Contacts of ann (online)", then
// contacts at two spaces, folders as "  Friends/" and their contacts at four. placed_lines parses
// this layout, so the indents and the closing slash must change in both places together.
std::vector<std::string> contact_tree(const std::vector<ContactView> &contacts,
                                      const std::vector<AccountView> &accounts) {
    std::vector<std::string> out;
    std::set<std::string> sections;
    for (const ContactView &c : contacts)
        sections.insert(c.section);
    for (const std::string &section : sections) {
        std::string owners;
        for (const AccountView &a : accounts)
            if (a.section == section)
                owners += (owners.empty() ? "" : ", ") + a.user + " (" + a.status + ")";
        out.push_back((section.empty() ? std::string("Contacts") : section) +
                      (owners.empty() ? "" : " of " + owners));
        // The empty string is the top level and sorts first, so contacts outside folders come
        // before the first folder. A contact in two groups is listed under both.
        std::map<std::string, std::vector<const ContactView *>> groups;
        for (const ContactView &c : contacts)
            if (c.section == section)
                for (const std::string &g : c.groups)
                    groups[g].push_back(&c);
        for (auto &[group, members] : groups) {
            std::string indent = group.empty() ? "  " : "    ";
            if (!group.empty()) out.push_back("  " + group + "/");
            // Sorted by display name without regard to case; the stable sort keeps equal names in
            // the model's order, so two trees of the same contacts can be compared.
            std::stable_sort(members.begin(), members.end(), [](auto *a, auto *b) {
                return ascii_lowered(a->display) < ascii_lowered(b->display);
            });
            for (const ContactView *c : members)
                out.push_back(indent + c->display + " (" + c->name + ")  " +
                              (c->status.empty() ? "?" : c->status) +
                              (c->status_text.empty() ? "" : ": " + c->status_text));
        }
    }
    return out;
}

// Handlers that read args[0] or args[1] without a check are registered with 1 or 2 as the last
// value, so it must be kept in step with what the handler indexes. The lambdas fix the flag that
// lets one function serve two commands.
void add_host_commands(Session &s) {
    s.add_command({"accounts",
                   "[add USER PASSWORD SERVER [PORT [auto]] | form [USER] | edit USER "
                   "FIELD=VALUE... | remove USER]",
                   "lists the accounts, or runs the plug-in's account form", cmd_accounts});
    s.add_command({"connect", "[ACCOUNT]", "connects an account",
                   [](Session &x, const Args &a) { return cmd_connect(x, a, true); }});
    s.add_command({"disconnect", "[ACCOUNT]", "disconnects an account",
                   [](Session &x, const Args &a) { return cmd_connect(x, a, false); }});
    s.add_command({"contacts",
                   "[add ID GROUP|root [DISPLAY...] | move ID GROUP|root | rename ID DISPLAY... | "
                   "remove ID [GROUP]]",
                   "shows the contact list, or changes it", cmd_contacts});
    s.add_command({"server", "USER",
                   "shows what the simulated server holds for a user (contact list, privacy)",
                   cmd_server, 1});
    s.add_command({"tooltip", "CONTACT", "shows a contact's tooltip", cmd_tooltip, 1});
    s.add_command({"open", "CONTACT [ACCOUNT]",
                   "opens a conversation (its window becomes the prompt's)", cmd_open, 1});
    s.add_command(
        {"windows", "", "lists the message windows with their participants", cmd_windows});
    s.add_command({"window", "#N", "makes a message window the prompt's", cmd_window, 1});
    s.add_command({"send", "[#N] HTML...", "sends a message into the conversation", cmd_send, 1});
    s.add_command(
        {"type", "[#N] on|off", "tells the plug-in the user types, or stopped", cmd_type, 1});
    s.add_command({"close", "[#N]", "closes a message window", cmd_close});
    s.add_command({"status", "available|away|busy|invisible|custom|offline [MESSAGE...]",
                   "changes the user's own status", cmd_status, 1});
    s.add_command(
        {"invite", "[#N] CONTACT", "invites a contact into the conversation", cmd_invite, 1});
    s.add_command({"menu", "account|contact|window NAME [ITEM...]",
                   "lists a menu of the plug-in, or chooses one of its items", cmd_menu, 2});
    s.add_command({"privacy", "[ACCOUNT]", "opens the account's privacy settings",
                   [](Session &x, const Args &a) { return cmd_prefs(x, a, true); }});
    s.add_command({"prefs", "[ACCOUNT]", "opens the account's preferences",
                   [](Session &x, const Args &a) { return cmd_prefs(x, a, false); }});
    s.add_command(
        {"peer", "USER say TEXT... | status PRESENCE [TEXT...] | join CONTACT | leave | sees USER",
         "acts as another user of the simulated service", cmd_peer, 2});
    s.add_command(
        {"drop", "[ACCOUNT]", "cuts an account's connection as a broken network would", cmd_drop});
}

} // namespace gw::gwhost
