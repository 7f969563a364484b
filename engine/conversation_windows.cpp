#include "engine/conversation_windows.h"
#include "engine/account.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>

#include "engine/window_description.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "platform/platform.h"
#include "settings/language.h"

namespace gw {

namespace {

void register_edit_event(int window_id, const char *event) {
    auto rec = make_record<EditEventRecord>();
    rec.window_id = window_id;
    rec.event = const_cast<char *>(event);
    rec.callback = &medium_callback;
    host_send("editEventRegister", &rec);
}

// Sends "messageOpen" for the entry just listed with window id -1, then
// gives it the host's window id. `entry` is identified by address: nothing
// removes an entry the host has not named yet.
int open_host_window(ConferenceEntry *entry, WindowDescription &description) {
    int window_id = host_send("messageOpen", description.record());
    RegistryLock lock;
    std::vector<ConferenceEntry *> all = conferences();
    if (std::find(all.begin(), all.end(), entry) != all.end()) entry->window_id = window_id;
    return window_id;
}

} // namespace

std::string own_full_name(Connection &connection) {
    RegistryLock lock;
    return connection.own_full_name.value_or(std::string());
}

std::string make_unique_window_name() {
    // One generator for the process: the run-time's rand() keeps its state
    // per thread on some systems, which would give every thread the same names.
    static std::mutex mutex;
    static std::minstd_rand generator(static_cast<unsigned>(platform::now_seconds()));
    int n;
    {
        std::lock_guard<std::mutex> lock(mutex);
        n = static_cast<int>(generator() % 32768);
    }
    char name[48];
    std::snprintf(name, sizeof name, "Group Conversation %d", n);
    return name;
}

ConversationView open_private_window(Connection &connection, const std::string &name,
                                     bool outgoing) {
    Section section = account_section(connection);
    ConversationView view;
    bool known = false;
    ConferenceEntry *created = nullptr;
    {
        RegistryLock lock;
        ContactEntry *contact = find_contact(connection, name, section);
        known = contact != nullptr;
        std::string peer = contact ? contact->name : name;
        if (ConferenceEntry *existing = find_conference_by_peer(connection.id, peer)) {
            view = view_of(*existing);
        } else {
            auto entry = std::make_unique<ConferenceEntry>();
            entry->title = contact ? contact->display_name() : name;
            entry->peer_name = name;
            entry->is_group = 0;
            entry->window_id = -1;
            entry->connection_id = connection.id;
            created = add_conference(std::move(entry));
            view = view_of(*created);
        }
    }
    if (created) {
        WindowDescription description(OptionsUse::Open, connection.id, view.title, view.title,
                                      outgoing, "", own_full_name(connection), known);
        view.window_id = open_host_window(created, description);
        register_edit_event(view.window_id, "edit_userIsTyping");
        register_edit_event(view.window_id, "edit_userIsNotTyping");
    }
    add_window_menus(connection, view.window_id, view.title, view.peer_name);
    return view;
}

ConversationView open_group_window(Connection &connection, const std::string &title,
                                   bool outgoing) {
    std::string unique = make_unique_window_name();
    ConferenceEntry *created;
    ConversationView view;
    {
        RegistryLock lock;
        auto entry = std::make_unique<ConferenceEntry>();
        entry->title = title;
        entry->peer_name = unique;
        entry->is_group = 1;
        entry->window_id = -1;
        entry->connection_id = connection.id;
        created = add_conference(std::move(entry));
        view = view_of(*created);
    }
    WindowDescription description(OptionsUse::Open, connection.id, title, title, outgoing, unique,
                                  own_full_name(connection), false);
    view.window_id = open_host_window(created, description);
    // A group window reports only the start of typing.
    register_edit_event(view.window_id, "edit_userIsTyping");
    add_window_menus(connection, view.window_id, view.title, view.peer_name);
    return view;
}

void add_window_menus(Connection &connection, int window_id, const std::string &title,
                      const std::string &window_name) {
    Section section = account_section(connection);
    MenuEntry *menu = new_root_menu(MENU_TARGET_WINDOW, connection.id, window_name, section);

    auto rec = make_record<WindowMenuRecord>();
    rec.connection_id = connection.id;
    rec.window_id = window_id;
    rec.medium = medium_field();
    rec.title = const_cast<char *>(title.c_str());
    rec.position = 0;
    rec.menu = menu;
    host_send("messageMenuAdd", &rec);

    // The first target now belongs to the host's context menu; the menu bar
    // gets a target of its own.
    MenuTarget *second = new_menu_target();
    second->kind = MENU_TARGET_WINDOW;
    second->command = 0;
    second->connection_id = connection.id;
    second->name = menu_string(window_name);
    second->section = section ? menu_string(*section) : nullptr;
    menu->target = second;
    std::string label = Lookup("menuBarActions");
    rec.position = 1;
    rec.label = label.data();
    host_send("messageMenuAdd", &rec);

    // Only the entry record is ours to free; both targets are the host's.
    menu->target = nullptr;
    free_menu_tree(menu);
}

void send_nick(const char *event, int window_id, int connection_id, const std::string &window_name,
               const std::string &shown, const std::string &display_id) {
    std::string group = Lookup("Participants");
    auto item = make_record<NickItem>();
    item.nick = const_cast<char *>(shown.c_str());
    item.group = group.data();
    item.display_id = const_cast<char *>(display_id.c_str());
    auto rec = make_record<NicklistRecord>();
    rec.window_id = window_id;
    rec.connection_id = connection_id;
    rec.medium = medium_field();
    rec.window_name = const_cast<char *>(window_name.c_str());
    rec.item = &item;
    host_send(event, &rec);
}

} // namespace gw
