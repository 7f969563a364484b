/*
 * Shows the allowed and blocked users of the preferences account and turns changes to them into
 * commands for its connection. At initialisation the page stores itself in the dialog slot and
 * queues a request; the answer comes through `deliver`, which parks the lists in `g_pending` under
 * a key and posts that key, and `fill` then puts them into the two list boxes. Moves, removals and
 * additions change the list boxes directly and queue a command, without waiting for a reply. A
 * row's item data owns the user's identifier, so code that moves or deletes rows must pass on or
 * free that string.
 */
#include "ui/privacy_page.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/command_privacy.h"
#include "engine/command_strings.h"
#include "engine/queue_command.h"
#include "engine/registry.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "text/ascii_case.h"
#include "text/decimal.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"
#include "ui/preferences_dialog.h"

namespace gw {

namespace {

constexpr int kOther1 = 1038, kOther2 = 1039, kAllow = 1006, kBlock = 1007, kRemove = 1008,
              kAdd = 1009;
// The allow-user dialog.
constexpr int kAllowConnection = 1001, kAllowName = 1000;
constexpr unsigned kListsMessage = msg::App + 1;

constexpr const char *kRetrieving = "Retrieving privacy settings from server...";
constexpr const char *kFixed =
    "Your privacy settings are fixed; you are not allowed to change them.";

PageDecoration g_icons({139}, {{8, 5, 0}});

// Lists on their way from the worker to the page: the message carries the
// key; the page takes them, and a page that goes drops what is left.
std::mutex g_pending_mutex;
std::map<uint64_t, std::unique_ptr<PrivacyLists>> g_pending; // guarded by g_pending_mutex
uint64_t g_next_key = 1;                                     // guarded by g_pending_mutex

// The answer can be out of date as soon as it is given, so `deliver` reads the slot again for
// itself.
bool page_open() { return dialog_slots().privacy.load() != nullptr; }

// Without an open page or a window system the lists are freed when `lists` goes out of scope.
// Otherwise the map must own them before the post, because the page's thread may handle the
// message before `post` returns. A key travels and not a pointer, so a message whose lists are
// already gone finds nothing instead of freed memory.
void deliver(std::unique_ptr<PrivacyLists> lists) {
    Window page = dialog_slots().privacy.load();
    WindowApi *api = window_api();
    if (!page || !api) return;
    uint64_t key;
    {
        std::lock_guard<std::mutex> lock(g_pending_mutex);
        key = g_next_key++;
        g_pending[key] = std::move(lists);
    }
    // After a failed post no message will come to collect the entry, so it is taken out again.
    if (!api->post(page, kListsMessage, 0, static_cast<intptr_t>(key))) {
        std::lock_guard<std::mutex> lock(g_pending_mutex);
        g_pending.erase(key);
    }
}

// Ownership leaves the map together with the entry. A key that is no longer there gives null, and
// the page procedure then has nothing to fill in.
std::unique_ptr<PrivacyLists> take_pending(uint64_t key) {
    std::lock_guard<std::mutex> lock(g_pending_mutex);
    auto it = g_pending.find(key);
    if (it == g_pending.end()) return nullptr;
    std::unique_ptr<PrivacyLists> lists = std::move(it->second);
    g_pending.erase(it);
    return lists;
}

// Item data: an owned copy of the user's identifier.
std::string *entry_id(Window list, int index) {
    // The pointer still belongs to the row. It is null for the entry that stands for everybody
    // else, which has no identifier.
    return reinterpret_cast<std::string *>(
        window_api()->send(list, msg::LbGetItemData, static_cast<uintptr_t>(index), 0, false));
}

// Takes over `id`: it is freed here if the list refuses the row, and otherwise belongs to the row.
void add_entry(Window list, const std::string &text, std::string *id) {
    int index = list_add(list, text);
    if (index < 0) {
        delete id;
        return;
    }
    window_api()->send(list, msg::LbSetItemData, static_cast<uintptr_t>(index),
                       reinterpret_cast<intptr_t>(id), false);
}

// Removes the row but does not free its identifier. Callers fetch the pointer with `entry_id`
// first, because it cannot be reached once the row is gone.
void delete_entry(Window list, int index) {
    window_api()->send(list, msg::LbDeleteString, static_cast<uintptr_t>(index), 0, false);
}

void free_entries(Window list) {
    for (int i = 0, n = list_count(list); i < n; ++i) {
        delete entry_id(list, i);
        // The item data is zeroed so that a second pass over the list would delete null and not
        // the same string again.
        window_api()->send(list, msg::LbSetItemData, static_cast<uintptr_t>(i), 0, false);
    }
}

void disable_lists(Window page) {
    for (int id : {kOther1, kOther2, kPrivacyAllowed, kPrivacyBlocked, kAllow, kBlock})
        enable_item(page, id, false);
}

void set_status(Window page, const std::string &text) {
    set_item_text(page, kPrivacyStatus, text);
    show_item(page, kPrivacyStatus, true);
}

void fill(Window page, const PrivacyLists &lists) {
    Window allowed = control(page, kPrivacyAllowed), blocked = control(page, kPrivacyBlocked);
    // The entry for everybody else goes first, to the blocked list when the default is to deny and
    // to the allowed list otherwise. It is left out when the default is not known.
    if (lists.default_known)
        add_entry(lists.default_deny ? blocked : allowed, lists.default_text, nullptr);
    for (const auto &e : lists.allowed)
        add_entry(allowed, e.name, new std::string(e.id));
    for (const auto &e : lists.denied)
        add_entry(blocked, e.name, new std::string(e.id));
    // Failure is tested first, so its text wins even when `may_change` is false too. In the
    // changeable case, hiding the status line also removes the retrieval notice set by `on_init`.
    if (lists.failed) {
        set_status(page, Lookup("Failure retrieving privacy info."));
    } else if (lists.may_change) {
        show_item(page, kPrivacyStatus, false);
    } else {
        set_status(page, kFixed);
        disable_lists(page);
    }
}

void on_init(Window page) {
    // The slot is set before the command is queued, because `deliver` drops lists while the slot
    // is empty; in the other order a quick answer could be lost.
    dialog_slots().privacy.store(page);
    g_icons.init(page);
    std::string user = preferences_user(page);
    ConnectionPtr connection = user.empty() ? nullptr : find_connection_by_user(user);
    if (connection && connection->state.load() == 1) {
        if (find_profile(user)) {
            set_status(page, kRetrieving);
            queue_command(*connection, "-8:empty");
        }
        return;
    }
    // With no connection in state 1 nothing can be retrieved, so the status line appears with the
    // text it already has.
    show_item(page, kPrivacyStatus, true);
    disable_lists(page);
}

ConnectionPtr page_connection(Window page) {
    std::string user = preferences_user(page);
    return user.empty() ? nullptr : find_connection_by_user(user);
}

// Buttons 1006 and 1007: the selected entry of `from` moves to `to`.
void move_entry(Window page, int from_id, int to_id, const char *code) {
    std::string user = preferences_user(page);
    if (user.empty()) return;
    Window from = control(page, from_id), to = control(page, to_id);
    int index = list_selection(from);
    if (index < 0) return;
    std::string text = list_text(from, index);
    // The connection is found before either list is touched, so without one the page does not show
    // a move that could not be queued.
    ConnectionPtr connection = find_connection_by_user(user);
    if (!connection) return;
    std::string default_text = Lookup("All other users");
    std::string command;
    // The entry for everybody else is recognised by its text. Its command carries that text and
    // then `null`, while a user's carries the identifier and then the text: with code `-9`,
    // identifier `u1` and text `Ann` the result is `-9:u1:Ann`, provided that escaping leaves both
    // as they are.
    if (text == default_text) {
        command = std::string(code) + ":" + escape_field(default_text) + ":null";
        delete_entry(from, index);
        add_entry(to, default_text, nullptr);
    } else {
        // The same string object changes lists: its pointer is read before the old row goes and is
        // handed to the new row, so it is neither copied nor freed in between.
        std::string *id = entry_id(from, index);
        command = std::string(code) + ":" + escape_field(id ? *id : "") + ":" + escape_field(text);
        delete_entry(from, index);
        add_entry(to, text, id);
    }
    queue_command(*connection, std::move(command));
}

void remove_entry(Window page) {
    ConnectionPtr connection = page_connection(page);
    if (!connection) return;
    std::string default_text = Lookup("All other users");
    struct Choice {
        int list;
        const char *code;
    };
    // The code goes with the list, -13 for blocked and -12 for allowed. The first list with a
    // selection decides and ends the loop; the message at the end appears when neither has one.
    for (Choice c : {Choice{kPrivacyBlocked, "-13"}, Choice{kPrivacyAllowed, "-12"}}) {
        Window list = control(page, c.list);
        int index = list_selection(list);
        if (index < 0) continue;
        std::string text = list_text(list, index);
        if (text == default_text) return; // everybody else stays on a list
        // The string is taken over before the row is deleted, so it lasts until the command is
        // built and is freed on return.
        std::unique_ptr<std::string> id(entry_id(list, index));
        delete_entry(list, index);
        queue_command(*connection, std::string(c.code) + ":" + escape_field(id ? *id : "") + ":" +
                                       escape_field(text));
        return;
    }
    ShowMessageBox(page, 0, "textErrorUsername", "titleError");
}

bool listed(Window page, const std::string &name) {
    for (int id : {kPrivacyAllowed, kPrivacyBlocked}) {
        Window list = control(page, id);
        for (int i = 0, n = list_count(list); i < n; ++i)
            if (equal_ignoring_case(list_text(list, i), name)) return true;
    }
    return false;
}

// Declared ahead because `open_allow_user` needs it as a template argument.
void allow_user_ok(Window dialog);

void open_allow_user(Window page) {
    ConnectionPtr connection = page_connection(page);
    if (!connection) return;
    Window dialog = create_dialog(101, page, &ok_cancel_proc<allow_user_ok>);
    if (!dialog) return;
    std::vector<std::string> names;
    {
        // The names are copied under the lock and the controls are filled after its release, so no
        // window call is made while it is held.
        RegistryLock lock;
        for (ContactEntry *e : connection->contacts.entries())
            names.push_back(e->display_name());
    }
    Window combo = control(dialog, kAllowName);
    for (const std::string &name : names)
        if (!listed(page, name)) combo_add_string(combo, name.c_str());
    window_api()->move(dialog, place_window(page, dialog));
    // The dialog keeps the connection's number and not a pointer. `allow_user_ok` looks it up
    // again and just closes the dialog if the connection has gone.
    set_item_text(dialog, kAllowConnection, std::to_string(connection->id));
    show_window(dialog);
}

void allow_user_ok(Window dialog) {
    ConnectionPtr connection =
        find_connection(decimal_int(item_text(dialog, kAllowConnection, 50)));
    if (!connection) return destroy_dialog(dialog);
    std::string name = item_text(dialog, kAllowName);
    if (name.empty()) {
        ShowMessageBox(dialog, 0, "textErrorUsername", "titleError");
        return;
    }
    // The section is copied out before the registry lock is taken, so the two are not held
    // together.
    Section section =
        with_profile(*connection->profile, [](AccountProfile &p) { return p.section; });
    std::string id, display;
    {
        RegistryLock lock;
        ContactEntry *e = find_contact_by_display(*connection, name, section);
        if (!e) return destroy_dialog(dialog);
        // The strings are copied out because `e` must not be relied on once the lock is released.
        // The name serves as identifier for a contact without a `dn`.
        id = e->dn().value_or(e->name);
        display = e->display_name();
    }
    // The page may have closed in the meantime; the row is then skipped, but the command is still
    // queued.
    if (Window page = dialog_slots().privacy.load())
        add_entry(control(page, kPrivacyAllowed), name, new std::string(id));
    queue_command(*connection, "-11:" + escape_field(id) + ":" + escape_field(display));
    destroy_dialog(dialog);
}

} // namespace

intptr_t privacy_page_proc(Window page, unsigned message, uintptr_t wparam, intptr_t lparam) {
    try {
        switch (message) {
        case msg::InitDialog:
            on_init(page);
            return 1;
        case msg::Paint:
            g_icons.paint(page);
            return 1;
        case kListsMessage:
            if (auto lists = take_pending(static_cast<uint64_t>(lparam))) fill(page, *lists);
            return 1;
        case msg::Destroy:
            g_icons.release();
            // A window gets its destroy message while its child controls still exist, so this is
            // the last chance to reach the identifiers through the list boxes.
            free_entries(control(page, kPrivacyAllowed));
            free_entries(control(page, kPrivacyBlocked));
            {
                std::lock_guard<std::mutex> lock(g_pending_mutex);
                g_pending.clear();
            }
            // The slot is cleared only while it still holds this page, so another page that has
            // stored itself there is not unregistered.
            if (dialog_slots().privacy.load() == page) dialog_slots().privacy.store(nullptr);
            return 0;
        case msg::Command:
            break;
        default:
            return 0;
        }
        int id = command_id(wparam), code = command_code(wparam);
        if (code == kLbnSelChange && (id == kPrivacyAllowed || id == kPrivacyBlocked)) {
            // One selection across both lists: Remove acts on the one used last.
            Window other = control(page, id == kPrivacyAllowed ? kPrivacyBlocked : kPrivacyAllowed);
            // Clearing a selection from code sends no selection-change notification, so the two
            // lists do not set each other off.
            if (other)
                window_api()->send(other, msg::LbSetCurSel, static_cast<uintptr_t>(-1), 0, false);
            return 1;
        }
        if (code != kBnClicked) return 0;
        switch (id) {
        case kAllow:
            move_entry(page, kPrivacyBlocked, kPrivacyAllowed, "-9");
            return 1;
        case kBlock:
            move_entry(page, kPrivacyAllowed, kPrivacyBlocked, "-10");
            return 1;
        case kRemove:
            remove_entry(page);
            return 1;
        case kAdd:
            open_allow_user(page);
            return 1;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

void install_privacy_page_hooks() { set_privacy_page_hooks({&page_open, &deliver}); }

void hand_over_privacy_lists(std::unique_ptr<PrivacyLists> lists) { deliver(std::move(lists)); }

size_t pending_privacy_lists() {
    std::lock_guard<std::mutex> lock(g_pending_mutex);
    return g_pending.size();
}

} // namespace gw
