/*
 * Turns the plug-in's requests into lists the host can query and into lines for its user.
 * observe() picks the record type by event name, passes contact and message events to their own
 * handlers and applies the rest under the mutex. Lines are built while the lock is held but reach
 * the viewer after its release. Texts are copied out of the records, while callbacks, menus, menu
 * targets and dialog windows stay raw pointers. The drop and take methods empty what they hand
 * back, so a second call does not return the same entries.
 */
#include "host/host_model.h"

#include <algorithm>
#include <cctype>

namespace gw::gwhost {

namespace {

// Record texts may be null; an empty string stands for that, so code that must tell null from
// empty tests the pointer itself.
std::string text(const char *s) { return s ? s : ""; }

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has. The casts keep bytes above 127 from reaching tolower as negative values, which is
// undefined. "Demo" and "demo" match.
bool same_name(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Nothing checks the cast: the event name must fit the record type R, and the pointer must not be
// null, which observe() rules out at its start.
template <typename R> const R &as(void *record) { return *static_cast<const R *>(record); }

} // namespace

HostModel::HostModel(Viewer viewer) : viewer_(std::move(viewer)) {}

// Call this without holding mutex_: the viewer may use the readers, which lock it, and a
// std::mutex cannot be locked twice by one thread.
void HostModel::emit(const ViewLine &line) {
    dialog_told_ = line.label == "dialog";
    if (viewer_) viewer_(line);
}

// An answer comes back only for messageOpen and for a messageMorph whose window was found;
// otherwise the result is empty and the caller's default stands. Event names not listed here
// change nothing.
std::optional<int> HostModel::observe(const testing::Call &call, void *record) {
    const std::string &e = call.event;
    if (!record) return std::nullopt;
    std::optional<ViewLine> shown;
    std::optional<int> answer;
    // Contact and message events are handled before the lock below is taken, because their
    // handlers lock mutex_ themselves and would otherwise deadlock.
    if (e == "contactlistAdd" || e == "contactlistUpdate" || e == "contactlistRemove") {
        on_contact(e, as<ContactListRecord>(record));
        return std::nullopt;
    }
    if (e == "messageReceive" || e == "messageSend") {
        on_message(as<MessageRecord>(record));
        return std::nullopt;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (e == "mediumAdd") {
            medium_callback_ = as<MediumRecord>(record).callback;
        } else if (e == "mediumRemove") {
            medium_callback_ = nullptr;
        } else if (e == "eventsStatusRegister") {
            const auto &r = as<StatusEntryRecord>(record);
            status_entries_.push_back({text(r.status_name), text(r.display_text), r.status_class});
        } else if (e == "eventsStatusUnregister") {
            if (!status_entries_.empty()) status_entries_.erase(status_entries_.begin());
        } else if (e == "accountsAdd" || e == "accountsUpdate") {
            const auto &r = as<AccountRecord>(record);
            std::string user = text(r.user_name);
            auto it = std::find_if(accounts_.begin(), accounts_.end(),
                                   [&](const AccountView &a) { return a.user == user; });
            // insert() may move the vector's elements, so the iterator is taken anew from its
            // result.
            if (it == accounts_.end()) it = accounts_.insert(accounts_.end(), AccountView{user});
            it->status = text(r.status);
            it->section = text(r.section);
            it->connected = r.connected != 0;
            // The callback and its user data are replaced together or not at all, so an update
            // without a callback keeps the earlier pair intact. Status and section, in contrast,
            // are overwritten even when the record has none.
            if (r.callback) {
                it->callback = r.callback;
                it->user_data = r.user_data;
            }
        } else if (e == "accountsRemove") {
            std::string user = text(as<AccountRecord>(record).user_name);
            std::erase_if(accounts_, [&](const AccountView &a) { return a.user == user; });
            shown = ViewLine{0, -1, "accounts", "account " + user + " removed"};
        } else if (e == "connectionAdd" || e == "connectionUpdate") {
            const auto &r = as<ConnectionRecord>(record);
            auto it =
                std::find_if(connections_.begin(), connections_.end(),
                             [&](const ConnectionView &c) { return c.id == r.connection_id; });
            bool is_new = it == connections_.end();
            if (is_new)
                it = connections_.insert(connections_.end(), ConnectionView{r.connection_id});
            if (r.user_name) it->user = r.user_name;
            std::string status = text(r.status);
            // Only a status that is present and different gives a line: "online" sent twice shows
            // once, and a record without a status shows nothing and keeps the old one.
            bool changed = !status.empty() && status != it->status;
            if (!status.empty()) it->status = status;
            it->section = text(r.section);
            if (r.menu) it->menu = r.menu;
            if (changed) shown = ViewLine{0, it->id, it->user, "is " + status};
        } else if (e == "connectionRemove") {
            int id = as<ConnectionRecord>(record).connection_id;
            std::erase_if(connections_, [&](const ConnectionView &c) { return c.id == id; });
        } else if (e == "messageOpen") {
            const auto &r = as<WindowRecord>(record);
            WindowView w;
            // Numbers start at 1 and only grow, so a dropped window's number is not given out
            // again, and 0 and -1 stay free for the special windows of ViewLine.
            w.id = next_window_++;
            w.connection = r.connection_id;
            w.name = text(r.name);
            w.title = text(r.title);
            w.unique_name = text(r.unique_name);
            // The presence of the pointer decides, not its content: an empty but non-null unique
            // name still makes a group window.
            w.group = r.unique_name != nullptr;
            windows_.push_back(w);
            answer = w.id;
            shown = ViewLine{w.id, w.connection, window_label(w),
                             std::string("opened (") + (w.group ? "group" : "private") + ", " +
                                 text(r.direction) + ")"};
        } else if (e == "messageMorph") {
            const auto &r = as<MorphRecord>(record);
            // The "from" side only finds the window and the "to" side supplies the new names. If
            // either is missing or the id is unknown, nothing changes and no answer is given.
            WindowView *w = r.from ? find_window(r.from->window_id) : nullptr;
            if (w && r.to) {
                w->name = text(r.to->name);
                w->title = text(r.to->title);
                w->unique_name = text(r.to->unique_name);
                w->group = r.to->unique_name != nullptr;
                answer = w->id; // the window keeps its number
                shown = ViewLine{w->id, w->connection, window_label(*w),
                                 w->group ? "is now a group conversation"
                                          : "is now a private conversation"};
            }
        } else if (e == "messageStateSet") {
            const auto &r = as<StateRecord>(record);
            if (WindowView *w = find_window(r.window_id)) w->states[text(r.state)] = text(r.value);
        } else if (e == "messageMenuAdd") {
            const auto &r = as<WindowMenuRecord>(record);
            // Targets pile up with the callback that came with them, until drop_window() or
            // take_window_menus() hands the pairs out.
            if (WindowView *w = find_window(r.window_id); w && r.menu && r.menu->target)
                w->menus.emplace_back(r.menu->callback, r.menu->target);
        } else if (e == "messageNicklistAdd" || e == "messageNicklistRemove") {
            const auto &r = as<NicklistRecord>(record);
            WindowView *w = find_window(r.window_id);
            if (w && r.item) {
                std::string id = text(r.item->display_id);
                // Adding also removes an earlier entry with the same id first, so a repeated add
                // renames the nick and moves it to the end instead of listing it twice.
                std::erase_if(w->nicks, [&](const auto &n) { return same_name(n.first, id); });
                if (e == "messageNicklistAdd") w->nicks.emplace_back(id, text(r.item->nick));
            }
        } else if (e == "editEventRegister") {
            const auto &r = as<EditEventRecord>(record);
            if (WindowView *w = find_window(r.window_id))
                w->edit_events[text(r.event)] = r.callback;
        } else if (e == "systraySetAlert") {
            const auto &r = as<AlertRecord>(record);
            alerts_.push_back({text(r.text), text(r.identifier), r.callback, r.user_data});
            shown = ViewLine{0, -1, "tray alert", text(r.text), true};
        } else if (e == "dialogAdd") {
            void *window = as<DialogRecord>(record).window;
            // A window announced again is listed once. The line depends on dialog_told_ instead: a
            // dialog followed directly by two pages gives one line, but a message shown in between
            // lets the next page be told of again.
            if (std::find(dialogs_.begin(), dialogs_.end(), window) == dialogs_.end())
                dialogs_.push_back(window);
            if (!dialog_told_) shown = ViewLine{0, -1, "dialog", "the plug-in opened a dialog"};
        } else if (e == "dialogRemove") {
            std::erase(dialogs_, as<DialogRecord>(record).window);
        }
    }
    // The lock ended with the block above, so a viewer that reads the model now already finds the
    // change it is told of.
    if (shown) emit(*shown);
    return answer;
}

// A contact is identified by name, case ignored, together with its section, so one user can be
// listed once in each of several sections.
void HostModel::on_contact(const std::string &event, const ContactListRecord &r) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string name = text(r.name), section = text(r.section);
    auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const ContactView &c) {
        return same_name(c.name, name) && c.section == section;
    });
    std::vector<std::string> groups;
    for (const GroupNode *g = r.groups; g; g = g->next)
        groups.push_back(text(g->name));
    if (event == "contactlistRemove") {
        if (it == contacts_.end()) return;
        // Removal takes the contact out of the named groups only, and erases it when no group is
        // left or none was named. With groups Work and Home, removing Work keeps the contact in
        // Home; removing Home then erases it.
        for (const std::string &g : groups)
            it->groups.erase(g);
        if (groups.empty() || it->groups.empty()) contacts_.erase(it);
        return;
    }
    if (it == contacts_.end()) {
        ContactView c;
        c.name = name;
        c.section = section;
        it = contacts_.insert(contacts_.end(), c);
    }
    // From here on, a field is taken only when the record carries it, so an update with just a
    // status keeps the display name, menu and callback. A contact named without a group, and in
    // none so far, goes to the top level.
    if (r.display_name) {
        it->display = r.display_name;
        // An update that names no group leaves the contact where it is.
        if (groups.empty() && it->groups.empty()) it->groups.insert("");
    }
    // Groups are added, not replaced: a contact in Work that is updated with Home is then in both.
    for (const std::string &g : groups)
        it->groups.insert(g);
    if (r.status) it->status = r.status;
    // Zero counts as a valid connection id; a negative one keeps the connection known before.
    if (r.connection_id >= 0) it->connection = r.connection_id;
    if (r.menu) it->menu = r.menu;
    if (r.callback) it->callback = r.callback;
}

void HostModel::on_message(const MessageRecord &r) {
    ViewLine line;
    line.connection = r.connection_id;
    line.is_html = true;
    std::string type = text(r.type), window_name = text(r.window_name);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // All three conditions mark a request to open a window. The text must be null, not merely
        // empty, so an empty message still takes the branch below.
        if (type.empty() && !r.text && r.connection_id == -1) {
            // The plug-in asks the host to open a window for a contact.
            line.label = "gwhost";
            line.html = "the plug-in asks for a message window with " + text(r.name) +
                        " (type: open " + text(r.name) + ")";
            line.is_html = false;
        } else {
            // The window id is tried first, then the unique name. Private windows hold an empty
            // unique name and so cannot match, and "status" is left to the status window.
            WindowView *w = r.window_id > 0 ? find_window(r.window_id) : nullptr;
            if (!w && !window_name.empty() && window_name != "status") {
                // The loop does not stop at a match, so among windows sharing a unique name the
                // one opened last wins.
                for (WindowView &each : windows_)
                    if (each.unique_name == window_name) w = &each;
            }
            // The id and label are copied here because w points into windows_ and must not be used
            // once the lock is released.
            if (w) {
                line.window = w->id;
                line.label = window_label(*w);
            } else {
                line.window = -1;
                for (const ConnectionView &c : connections_)
                    if (c.id == r.connection_id) line.label = c.user;
                // Reached with an empty label when the connection is unknown or has no user name
                // yet.
                if (line.label.empty()) line.label = "status";
            }
            // With the name Anna and the text hi, the line becomes "<b>Anna:</b> hi";
            // informational messages and those without a sender show the text alone.
            if (type == "information_standard" || !r.name)
                line.html = text(r.text);
            else
                line.html = "<b>" + std::string(r.name) + ":</b> " + text(r.text);
        }
    }
    emit(line);
}

// The caller must hold mutex_. The pointer is good only until windows_ gains or loses an element,
// so don't keep it beyond the lock.
WindowView *HostModel::find_window(int id) {
    for (WindowView &w : windows_)
        if (w.id == id) return &w;
    return nullptr;
}

// Takes no lock, as its callers already hold it. Window 3 with no title and the name Anna gives
// "#3 Anna".
std::string HostModel::window_label(const WindowView &w) const {
    return "#" + std::to_string(w.id) + " " + (w.title.empty() ? w.name : w.title);
}

// ---- readers -----------------------------------------------------------------------

std::vector<AccountView> HostModel::accounts() const {
    // The returned copy is made before the guard unlocks, here and in the other readers; pointers
    // inside the copies still refer to the plug-in's own objects.
    std::lock_guard<std::mutex> lock(mutex_);
    return accounts_;
}

std::vector<ConnectionView> HostModel::connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

std::vector<ContactView> HostModel::contacts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return contacts_;
}

std::vector<WindowView> HostModel::windows() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return windows_;
}

std::vector<AlertView> HostModel::alerts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return alerts_;
}

std::vector<StatusEntryView> HostModel::status_entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_entries_;
}

size_t HostModel::open_dialogs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dialogs_.size();
}

std::vector<void *> HostModel::dialog_windows() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dialogs_;
}

plugin_callback_fn HostModel::medium_callback() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return medium_callback_;
}

std::optional<AccountView> HostModel::account(const std::string &user) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const AccountView &a : accounts_)
        if (same_name(a.user, user)) return a;
    return std::nullopt;
}

std::optional<ConnectionView> HostModel::connection_of(const std::string &user) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const ConnectionView &c : connections_)
        if (same_name(c.user, user)) return c;
    return std::nullopt;
}

std::optional<ContactView> HostModel::contact(const std::string &who) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first entry that matches either way wins, so an earlier contact's display name goes
    // before a later contact's user id.
    for (const ContactView &c : contacts_)
        if (same_name(c.name, who) || same_name(c.display, who)) return c;
    return std::nullopt;
}

std::optional<WindowView> HostModel::window(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const WindowView &w : windows_)
        if (w.id == id) return w;
    return std::nullopt;
}

std::optional<WindowView> HostModel::window_with(const std::string &who) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Walks from the newest window back. A newer window matched by nick therefore goes before an
    // older one matched by name or title.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (same_name(it->name, who) || same_name(it->title, who)) return *it;
        // Nicks count only in private windows; in a group, being on the list does not make it the
        // conversation with that person.
        for (const auto &n : it->nicks)
            if (!it->group && (same_name(n.first, who) || same_name(n.second, who))) return *it;
    }
    return std::nullopt;
}

void HostModel::set_status_text(const std::string &contact, const std::string &text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Updates the contact in every section it is listed in, so there is no early exit.
    for (ContactView &c : contacts_)
        if (same_name(c.name, contact)) c.status_text = text;
}

void HostModel::set_group(const std::string &contact, const std::string &group) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the whole set, unlike an update from the plug-in. An empty group leaves the set
    // holding "", which is the top level, not an empty set.
    for (ContactView &c : contacts_)
        if (same_name(c.name, contact)) c.groups = {group};
}

std::vector<std::pair<plugin_callback_fn, MenuTarget *>> HostModel::drop_window(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<plugin_callback_fn, MenuTarget *>> out;
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->id == id) {
            // The menus are moved out before the erase destroys the window, and the loop ends
            // there because the iterator is then invalid. An unknown id gives an empty list.
            out = std::move(it->menus);
            windows_.erase(it);
            break;
        }
    }
    return out;
}

// The windows themselves stay; a later drop_window() no longer returns the targets taken here.
std::vector<std::pair<plugin_callback_fn, MenuTarget *>> HostModel::take_window_menus() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<plugin_callback_fn, MenuTarget *>> out;
    for (WindowView &w : windows_) {
        out.insert(out.end(), w.menus.begin(), w.menus.end());
        w.menus.clear();
    }
    return out;
}

std::vector<AlertView> HostModel::take_alerts() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<AlertView> out;
    out.swap(alerts_);
    return out;
}

} // namespace gw::gwhost
