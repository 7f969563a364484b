#include "ui/wizard_page.h"

#include <cstdlib>
#include <cstring>

#include "engine/registry.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "settings/language.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"

namespace gw {

namespace {

char *copy_string(const char *s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    auto *out = static_cast<char *>(std::malloc(n));
    if (out) std::memcpy(out, s, n);
    return out;
}

GroupNode *copy_groups(const GroupNode *from) {
    GroupNode *head = nullptr, **tail = &head;
    for (; from; from = from->next) {
        auto *node = static_cast<GroupNode *>(std::calloc(1, sizeof(GroupNode)));
        if (!node) break;
        node->record_size = sizeof(GroupNode);
        node->name = copy_string(from->name);
        *tail = node;
        tail = &node->next;
    }
    return head;
}

void free_groups(GroupNode *node) {
    while (node) {
        GroupNode *next = node->next;
        std::free(node->name);
        std::free(node);
        node = next;
    }
}

GroupNode *page_groups(Window page) {
    return reinterpret_cast<GroupNode *>(window_api()->user_data(page));
}

void replace_groups(Window page, const void *groups) {
    free_groups(page_groups(page));
    window_api()->set_user_data(
        page, reinterpret_cast<intptr_t>(copy_groups(static_cast<const GroupNode *>(groups))));
}

void add_contact(Window page) {
    std::string section_text = item_text(page, kWizardSection);
    Section section = section_text == "root" ? std::nullopt : Section(section_text);
    GroupNode *groups = page_groups(page);
    std::string name = item_text(page, kWizardName);
    if (name.empty()) {
        ShowMessageBox(page, 0, "textErrorUsername", "titleError");
        return;
    }
    std::string identity = ("1:" + name + ":" + name).substr(0, 1023);
    std::string group = groups && groups->name ? groups->name : Lookup("Contacts");
    MenuEntry *menu = nullptr;
    {
        RegistryLock lock;
        if (find_section_contact(name, section)) {
            menu = nullptr;
        } else if (ContactEntry *entry =
                       add_section_contact(name, name, group, identity, section)) {
            entry->menu = new_root_menu(MENU_TARGET_CONTACT, -1, name, section);
            menu = entry->menu;
        }
    }
    if (!menu) {
        ShowMessageBox(page, 0, "textErrorConExist", "titleError");
        return;
    }
    auto rec = make_record<ContactListRecord>();
    std::string display = name, contact = name;
    rec.medium = medium_field();
    rec.connection_id = -1;
    rec.display_name = display.data();
    rec.name = contact.data();
    rec.section = section ? section_text.data() : nullptr;
    rec.identity = identity.data();
    rec.groups = groups;
    rec.menu = menu;
    rec.callback = &medium_callback;
    host_send("contactlistAdd", &rec);
    set_item_text(page, kWizardName, "");
}

intptr_t wizard_proc(Window page, unsigned message, uintptr_t wparam, intptr_t) {
    try {
        if (message == msg::InitDialog) {
            if (Window name = control(page, kWizardName)) window_api()->set_focus(name);
            return 0; // the page set the focus itself
        }
        if (message == msg::Command && command_id(wparam) == kWizardAdd &&
            command_code(wparam) == kBnClicked) {
            add_contact(page);
            return 1;
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

void show_wizard_page(bool show, void *parent, int32_t x, int32_t y, const std::string &section,
                      const void *groups) {
    WindowApi *api = window_api();
    if (!api) return;
    DialogSlots &s = dialog_slots();
    if (!show) {
        if (s.wizard) api->show(s.wizard, false);
        return;
    }
    bool fresh = !s.wizard;
    if (fresh) {
        s.wizard = create_dialog(104, parent, &wizard_proc);
        if (!s.wizard) return;
    }
    replace_groups(s.wizard, groups);
    set_item_text(s.wizard, kWizardSection, section.empty() ? "root" : section);
    if (fresh) api->move(s.wizard, {x, y});
    api->show(s.wizard, true);
}

void close_wizard_page() {
    DialogSlots &s = dialog_slots();
    Window page = s.wizard;
    s.wizard = nullptr;
    if (!page) return;
    free_groups(page_groups(page));
    window_api()->set_user_data(page, 0);
    destroy_dialog(page);
}

std::string wizard_typed_name() {
    Window page = dialog_slots().wizard;
    return page ? item_text(page, kWizardName) : std::string();
}

} // namespace gw
