// What the reference host keeps of the plug-in's medium: accounts,
// connections, the contact list with sections and groups, message windows
// with nick lists, states and menus, status entries, tray alerts and
// dialogs. It is fed every request of the plug-in (from any thread) and
// tells a viewer, in readable lines, what a user of the host would see.
//
// Locking: one mutex guards all of the model; it is never held while the
// plug-in or the viewer runs. Readers get copies.
#ifndef GW_HOST_HOST_MODEL_H
#define GW_HOST_HOST_MODEL_H

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/test_host.h"

namespace gw::gwhost {

struct AccountView {
    std::string user;
    std::string status;
    std::string section;
    bool connected = false;
    plugin_callback_fn callback = nullptr; // the accounts callback, once handed over
    void *user_data = nullptr;
};

struct ConnectionView {
    int id = -1;
    std::string user;
    std::string status;
    std::string section;
    MenuEntry *menu = nullptr; // owned by the plug-in
};

struct ContactView {
    std::string name; // user id
    std::string display;
    std::string status; // "online", "away", ... or "" before the first update
    std::string section;
    std::string status_text;      // learnt from the plug-in's tooltip
    std::set<std::string> groups; // "" is the section's top level
    int connection = -1;
    MenuEntry *menu = nullptr;
    plugin_callback_fn callback = nullptr;
};

struct WindowView {
    int id = 0;
    int connection = -1;
    std::string name; // contact's display name, or the group text
    std::string title;
    std::string unique_name; // group windows
    bool group = false;
    std::vector<std::pair<std::string, std::string>> nicks; // display id, nick
    std::map<std::string, std::string> states;              // state name -> value
    std::vector<std::pair<plugin_callback_fn, MenuTarget *>> menus;
    std::map<std::string, plugin_callback_fn> edit_events;
};

struct AlertView {
    std::string text;
    std::string identifier;
    plugin_callback_fn callback = nullptr;
    void *user_data = nullptr;
};

struct StatusEntryView {
    std::string name;
    std::string display;
    int status_class = 0;
};

// A piece of the view: which window a line belongs to (0: the host's own,
// -1: a connection's status window) and the line, with the plug-in's HTML.
struct ViewLine {
    int window = 0;
    int connection = -1;
    std::string label; // what the line is prefixed with
    std::string html;  // text of the line; HTML when `is_html`
    bool is_html = false;
};

class HostModel {
  public:
    using Viewer = std::function<void(const ViewLine &)>;
    explicit HostModel(Viewer viewer);

    // Takes in one request of the plug-in; an answer the host gives in
    // place of the default one (window ids).
    std::optional<int> observe(const testing::Call &call, void *record);

    std::vector<AccountView> accounts() const;
    std::vector<ConnectionView> connections() const;
    std::vector<ContactView> contacts() const;
    std::vector<WindowView> windows() const;
    std::vector<AlertView> alerts() const;
    std::vector<StatusEntryView> status_entries() const;
    size_t open_dialogs() const;
    // The windows the plug-in announced as its dialogs and still has open,
    // the oldest first.
    std::vector<void *> dialog_windows() const;
    plugin_callback_fn medium_callback() const;

    std::optional<AccountView> account(const std::string &user) const;
    std::optional<ConnectionView> connection_of(const std::string &user) const;
    std::optional<ContactView> contact(const std::string &name_or_display) const;
    std::optional<WindowView> window(int id) const;
    // The newest window with a contact (user id or display name, case
    // ignored) or with that title.
    std::optional<WindowView> window_with(const std::string &who) const;

    void set_status_text(const std::string &contact, const std::string &text);
    // The host moves a contact in its own list when the user does (the
    // plug-in only tells the server): `group` empty is the top level.
    void set_group(const std::string &contact, const std::string &group);
    // Forgets a window and hands back what it held for the host to give
    // back (its menu targets).
    std::vector<std::pair<plugin_callback_fn, MenuTarget *>> drop_window(int id);
    // Everything the host still holds of the plug-in's, emptied: window
    // menu targets and alerts.
    std::vector<std::pair<plugin_callback_fn, MenuTarget *>> take_window_menus();
    std::vector<AlertView> take_alerts();

  private:
    void emit(const ViewLine &line);
    void on_contact(const std::string &event, const ContactListRecord &r);
    void on_message(const MessageRecord &r);
    WindowView *find_window(int id);
    std::string window_label(const WindowView &w) const;

    Viewer viewer_;
    // Whether the last line shown told of a dialog: a dialog and its pages
    // come one after another and are told of once.
    std::atomic<bool> dialog_told_{false};
    mutable std::mutex mutex_; // guards everything below
    plugin_callback_fn medium_callback_ = nullptr;
    std::vector<AccountView> accounts_;
    std::vector<ConnectionView> connections_;
    std::vector<ContactView> contacts_;
    std::vector<WindowView> windows_;
    std::vector<AlertView> alerts_;
    std::vector<StatusEntryView> status_entries_;
    std::vector<void *> dialogs_; // in the order announced
    int next_window_ = 1;
};

} // namespace gw::gwhost

#endif
