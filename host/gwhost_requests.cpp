#include "host/gwhost_requests.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "host/gwhost_session.h"
#include "text/ascii_case.h"

namespace gw::gwhost {

namespace {

char kMedium[] = "NOVELL";

std::string text(const char *s) { return s ? s : ""; }

// What the host functions handed to the plug-in collect while it calls them.
struct TooltipSink {
    std::vector<std::pair<std::string, std::string>> items;
};
struct FormSink {
    std::vector<FormField> fields;
};

int GW_CDECL tooltip_set(int, int, char *event, void *record, void *user_data) {
    if (!user_data || !event || std::string(event) != "tooltip_set") return 0;
    auto *sink = static_cast<TooltipSink *>(user_data);
    for (auto *item = static_cast<const TooltipItem *>(record); item; item = item->next)
        sink->items.emplace_back(text(item->label), text(item->value));
    return 0;
}

int GW_CDECL interface_set(int, int, char *event, void *record, void *user_data) {
    if (!user_data || !event || std::string(event) != "accounts_interfaceSet") return 0;
    auto *sink = static_cast<FormSink *>(user_data);
    sink->fields.clear();
    for (auto *c = static_cast<const FormControl *>(record); c; c = c->next)
        sink->fields.push_back({text(c->name), text(c->type), text(c->label), text(c->value)});
    return 0;
}

struct Flat {
    MenuEntry *entry;
    std::string label;
};

void flatten(MenuEntry *list, const std::string &prefix, std::vector<Flat> &out) {
    for (MenuEntry *e = list; e; e = e->next) {
        if (e->kind == MENU_KIND_SEPARATOR) continue;
        std::string label = prefix + text(e->label);
        if (e->kind == MENU_KIND_SUBMENU)
            flatten(e->first_child, label + " > ", out);
        else
            out.push_back({e, label});
    }
}

} // namespace

int call_medium(Session &s, const char *event, void *record) {
    plugin_callback_fn fn = s.model().medium_callback();
    if (!fn) {
        s.say("gwhost: the plug-in has no medium registered");
        return 0;
    }
    return testing::TestHost::invoke(fn, event, record);
}

int call_accounts(Session &s, const AccountView &account, const char *event, void *record) {
    if (!account.callback) return -1;
    (void)s;
    return testing::TestHost::invoke(account.callback, event, record, account.user_data);
}

std::vector<MenuItem> run_menu(Session &s, MenuEntry *root, const std::string &select,
                               bool &selected) {
    selected = false;
    std::vector<MenuItem> shown;
    if (!root || !root->callback) return shown;
    plugin_callback_fn fn = root->callback;
    int answer = testing::TestHost::invoke(fn, "menu-open", root);
    // The callback answers an int holding the list's address. On 64-bit
    // builds the plug-in takes the list from memory below 2 GiB, so the
    // answer is a positive int there too.
    MenuEntry *list =
        reinterpret_cast<MenuEntry *>(static_cast<uintptr_t>(static_cast<unsigned>(answer)));
    std::vector<Flat> items;
    flatten(list, "", items);
    for (const Flat &f : items)
        shown.push_back({f.label, f.entry->target ? f.entry->target->command : 0});
    if (!select.empty()) {
        char *end = nullptr;
        long number = std::strtol(select.c_str(), &end, 10);
        for (size_t i = 0; i < items.size() && !selected; ++i) {
            bool hit = (*end == '\0' && number == static_cast<long>(i) + 1) ||
                       starts_with_ignoring_case(items[i].label, select) ||
                       starts_with_ignoring_case(text(items[i].entry->label), select);
            if (hit && items[i].entry->callback) {
                s.say("menu: " + items[i].label);
                testing::TestHost::invoke(items[i].entry->callback, "menu-select", items[i].entry);
                selected = true;
            }
        }
    }
    // The list goes back first (the plug-in frees its entries), then every
    // item's target, which the host held since the menu opened.
    std::vector<MenuTarget *> targets;
    for (const Flat &f : items)
        if (f.entry->target) targets.push_back(f.entry->target);
    if (list) testing::TestHost::invoke(fn, "menu-open-finish", list);
    for (MenuTarget *t : targets)
        testing::TestHost::invoke(fn, "menu-destroy", nullptr, t);
    return shown;
}

std::vector<std::pair<std::string, std::string>> request_tooltip(Session &s,
                                                                 const ContactView &contact) {
    std::string name = contact.name, display = contact.display, section = contact.section,
                status = contact.status;
    ContactListRecord rec{};
    rec.record_size = sizeof rec;
    rec.medium = kMedium;
    rec.connection_id = contact.connection;
    rec.display_name = display.data();
    rec.name = name.data();
    rec.status = status.empty() ? nullptr : status.data();
    rec.section = section.empty() ? nullptr : section.data();
    rec.menu = contact.menu;
    rec.callback = contact.callback;
    TooltipSink sink;
    TooltipRequest req{};
    req.record_size = sizeof req;
    req.contact = &rec;
    req.tooltip_set = tooltip_set;
    req.user_data = &sink;
    call_medium(s, "contact_tooltipRequest", &req);
    return sink.items;
}

namespace {

// The account a form is asked for or handed back to. A new account: the
// plug-in names its accounts callback in the add request it answers
// "medium_accountAdd" with.
AccountView form_account(Session &s, const AccountView *account) {
    if (account) return *account;
    AccountRecord add{};
    add.record_size = sizeof add;
    add.medium = kMedium;
    call_medium(s, "medium_accountAdd", &add);
    AccountView via;
    via.callback = add.callback;
    return via;
}

} // namespace

std::vector<FormField> request_form(Session &s, const AccountView *account) {
    FormSink sink;
    std::string user = account ? account->user : "";
    AccountRecord host_account{};
    host_account.record_size = sizeof host_account;
    host_account.user_name = account ? user.data() : nullptr;
    host_account.medium = kMedium;
    InterfaceRequest req{};
    req.record_size = sizeof req;
    req.account = &host_account;
    req.interface_set = interface_set;
    req.user_data = &sink;
    AccountView via = form_account(s, account);
    if (!via.callback) return {};
    call_accounts(s, via, "accounts_interfaceRequest", &req);
    call_accounts(s, via, "accounts_interfaceRequestFinish", nullptr);
    return sink.fields;
}

int submit_form(Session &s, const AccountView *account, const std::vector<FormField> &fields,
                const std::string &section) {
    AccountView via = form_account(s, account);
    if (!via.callback) return -1;
    // The filled-in form as the host hands it back: its own copy of every
    // control, the username entry linked to the host's account record.
    std::vector<FormField> copy = fields;
    std::vector<FormControl> controls(copy.size());
    std::string section_copy = section;
    AccountRecord host_account{};
    host_account.record_size = sizeof host_account;
    host_account.medium = kMedium;
    host_account.section = section_copy.empty() ? nullptr : section_copy.data();
    for (size_t i = 0; i < copy.size(); ++i) {
        FormControl &c = controls[i];
        c.record_size = sizeof c;
        c.name = copy[i].name.data();
        c.type = copy[i].type.data();
        c.label = copy[i].label.data();
        c.value = copy[i].value.data();
        c.next = i + 1 < copy.size() ? &controls[i + 1] : nullptr;
        if (copy[i].name == "username") c.link = &host_account;
    }
    FormControl *first = controls.empty() ? nullptr : controls.data();
    return call_accounts(s, via, account ? "accounts_interfaceUpdate" : "accounts_interfaceAdd",
                         first);
}

} // namespace gw::gwhost
