#include "ui/preferences_dialog.h"

#include "hostapi/host_api.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"
#include "ui/preferences_pages.h"
#include "ui/privacy_page.h"

namespace gw {

namespace {

struct PageSpec {
    const char *tab; // the key of the tab's text
    int template_id;
    DialogProcFn proc;
};
constexpr PageSpec kPages[4] = {
    {"General", 127, &general_page_proc},
    {"Connection", 129, &connection_page_proc},
    {"Privacy", 130, &privacy_page_proc},
    {"Miscellaneous", 137, &misc_page_proc},
};

Window page_slot(int index) {
    DialogSlots &s = dialog_slots();
    switch (index) {
    case 0:
        return s.general;
    case 1:
        return s.connection;
    case 2:
        return s.privacy.load();
    default:
        return s.miscellaneous;
    }
}

void set_page_slot(int index, Window page) {
    DialogSlots &s = dialog_slots();
    switch (index) {
    case 0:
        s.general = page;
        break;
    case 1:
        s.connection = page;
        break;
    case 2:
        s.privacy.store(page);
        break;
    default:
        s.miscellaneous = page;
        break;
    }
}

void create_page(Window dialog, int index) {
    if (page_slot(index)) return;
    Window page = create_dialog(kPages[index].template_id, dialog, kPages[index].proc);
    set_page_slot(index, page);
    if (!page) return;
    Rect at = window_api()->dialog_to_pixels(dialog, {10, 20, 0, 0});
    window_api()->move(page, {at.left, at.top});
}

void show_page(int index, bool visible) {
    if (Window page = page_slot(index)) window_api()->show(page, visible);
}

void on_init(Window dialog, intptr_t init) {
    Window tabs = control(dialog, kPrefTabs);
    for (int i = 0; i < 4; ++i)
        tab_insert_item(tabs, i, Lookup(kPages[i].tab).c_str());
    set_item_text(dialog, kPrefUserName, reinterpret_cast<const char *>(init));
    for (int i = 0; i < 4; ++i)
        create_page(dialog, i);
    for (int i = 0; i < 4; ++i)
        show_page(i, i == 0);
}

void on_tab_change(Window dialog) {
    Window tabs = control(dialog, kPrefTabs);
    if (!tabs) return;
    int selected = static_cast<int>(window_api()->send(tabs, msg::TcmGetCurSel, 0, 0, false));
    if (selected < 0 || selected > 3) return;
    for (int i = 0; i < 4; ++i)
        if (i != selected) show_page(i, false);
    create_page(dialog, selected);
    show_page(selected, true);
}

void on_ok(Window dialog) {
    std::string user = item_text(dialog, kPrefUserName);
    if (AccountProfile *profile = find_profile(user)) {
        DialogSlots &s = dialog_slots();
        ConnectionPtr to_cycle;
        if (s.general && !apply_general_page(s.general, dialog, user, *profile, to_cycle)) return;
        if (s.connection) apply_connection_page(s.connection, *profile);
        if (s.miscellaneous) apply_misc_page(s.miscellaneous, *profile);
        // The new login sees every page's values, not only the General page's.
        cycle_connection(to_cycle);
    }
    save_settings();
    close_preferences();
}

intptr_t preferences_proc(Window dialog, unsigned message, uintptr_t wparam, intptr_t lparam) {
    try {
        switch (message) {
        case msg::InitDialog:
            on_init(dialog, lparam);
            return 1;
        case msg::Notify: {
            const auto *header = reinterpret_cast<const NotifyHeader *>(lparam);
            if (header && header->code == kTcnSelChange) on_tab_change(dialog);
            return 0;
        }
        case msg::Command:
            if (command_id(wparam) == kIdOk)
                on_ok(dialog);
            else if (command_id(wparam) == kIdCancel)
                close_preferences();
            else
                return 0;
            return 1;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

} // namespace

std::string preferences_user(Window page) {
    WindowApi *api = window_api();
    if (!api || !page) return {};
    return item_text(api->parent(page), kPrefUserName);
}

void open_preferences(const std::string &user_name, void *parent) {
    WindowApi *api = window_api();
    if (!api) return;
    DialogSlots &s = dialog_slots();
    if (!s.preferences) {
        Window dialog = create_dialog(126, parent, &preferences_proc,
                                      reinterpret_cast<intptr_t>(user_name.c_str()));
        if (!dialog) return;
        set_window_text(dialog, FormatText("dialogPreferences", {{"medium", kMediumDisplayName},
                                                                 {"username", user_name}}));
        api->move(dialog, place_window(parent, dialog));
        s.preferences = dialog;
    }
    api->show(s.preferences, true);
}

void close_preferences() {
    DialogSlots &s = dialog_slots();
    Window dialog = s.preferences;
    s.preferences = nullptr;
    // The pages go with their parent; each is still announced as removed.
    Window pages[4] = {s.general, s.connection, s.privacy.load(), s.miscellaneous};
    destroy_dialog(dialog);
    for (Window page : pages)
        announce_dialog_removed(page);
    s.general = s.connection = s.miscellaneous = nullptr;
    s.privacy.store(nullptr);
}

} // namespace gw
