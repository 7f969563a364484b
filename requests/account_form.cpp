#include "requests/account_form.h"

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "settings/language.h"
#include "settings/settings_file.h"

namespace gw {

namespace {

// The form the host has open: its function and user data. Host's thread only.
plugin_callback_fn g_form_function = nullptr;
void *g_form_user_data = nullptr;

// A control list for the host, owning its texts; the entries are linked in
// the order they were added.
class FormList {
  public:
    void add(const char *name, const char *type, const char *label_key,
             std::optional<std::string> value) {
        Item &item = items_.emplace_back();
        item.name = name;
        item.type = type;
        if (label_key) item.label = Lookup(label_key);
        item.value = std::move(value);
    }
    FormControl *first() {
        controls_.assign(items_.size(), make_record<FormControl>());
        for (size_t i = 0; i < items_.size(); ++i) {
            Item &item = items_[i];
            FormControl &c = controls_[i];
            c.name = item.name.data();
            c.type = item.type.data();
            c.label = item.label ? item.label->data() : nullptr;
            c.value = item.value ? item.value->data() : nullptr;
            c.next = i + 1 < items_.size() ? &controls_[i + 1] : nullptr;
        }
        return controls_.empty() ? nullptr : controls_.data();
    }

  private:
    struct Item {
        std::string name, type;
        std::optional<std::string> label, value;
    };
    std::deque<Item> items_;
    std::vector<FormControl> controls_;
};

constexpr const char *kAutoLabel = "Automatically connect to this account at startup";

bool named(const FormControl *c, const char *name) {
    return c->name && std::strcmp(c->name, name) == 0;
}

bool has_text(const FormControl *c) { return c->value && *c->value; }

std::optional<std::string> text_or_none(const FormControl *c) {
    return c->value ? std::optional<std::string>(c->value) : std::nullopt;
}

// One control applied to the profile. A password is kept exactly as typed
// (the service takes UTF-8) and only a different text replaces it.
void apply_control(AccountProfile &profile, const FormControl *c, bool forget_empty_password) {
    if (named(c, "password")) {
        if (has_text(c)) {
            std::string typed = c->value;
            bool changed = with_profile(profile, [&](AccountProfile &p) {
                if (p.password && *p.password == typed) return false;
                bool had = p.password.has_value();
                p.password = typed;
                return had;
            });
            // A new password may succeed where the old one failed.
            if (changed)
                if (ConnectionPtr conn =
                        find_connection_by_user(profile_snapshot(profile).username))
                    change_flags(*conn, FlagChange{.hold = 0});
        } else if (forget_empty_password) {
            with_profile(profile, [](AccountProfile &p) { p.password.reset(); });
        }
    } else if (named(c, "server")) {
        with_profile(profile, [&](AccountProfile &p) { p.server = text_or_none(c); });
    } else if (named(c, "port")) {
        with_profile(profile, [&](AccountProfile &p) { p.port = text_or_none(c); });
    } else if (named(c, "autoconnect")) {
        bool on = c->value && std::strcmp(c->value, "1") == 0;
        with_profile(profile, [&](AccountProfile &p) { p.auto_connect = on ? 1 : 0; });
    }
}

void announce_added(const AccountProfile &profile, const FormControl *username) {
    AccountRecord *host_account = username->link;
    auto rec = make_record<AccountRecord>();
    rec.user_name = const_cast<char *>(profile.username.c_str());
    rec.medium = host_account ? host_account->medium : medium_field();
    rec.section = host_account ? host_account->section : nullptr;
    rec.status = const_cast<char *>("offline");
    rec.callback = &accounts_callback;
    // The profile's own string: profiles live as long as the process.
    rec.user_data = const_cast<char *>(profile.username.c_str());
    host_send("accountsAdd", &rec);
}

} // namespace

int describe_form(InterfaceRequest *request) {
    if (!request) return 0;
    g_form_function = request->interface_set;
    g_form_user_data = request->user_data;
    FormList form;
    const char *name = request->account ? request->account->user_name : nullptr;
    if (!name) {
        form.add("static2", "text-static",
                 "Enter your GroupWise Messenger information below, and click connect.",
                 std::nullopt);
        form.add("username", "text-single", "Username", std::nullopt);
        form.add("controls", "special-controls", nullptr, std::nullopt);
        form.add("password", "text-private", "Password", std::nullopt);
        form.add("server", "text-single", "Server", std::nullopt);
        form.add("port", "text-single", "Port", "8300");
        form.add("autoconnect", "boolean", kAutoLabel, "0");
    } else {
        AccountProfile *profile = find_profile(name);
        if (!profile) return 0;
        AccountProfile account = profile_snapshot(*profile);
        form.add("username", "text-single-readonly", "Username", account.username);
        form.add("password", "text-private", "Password", account.password);
        form.add("server", "text-single", "Server", account.server);
        form.add("port", "text-single", "Port", account.port);
        form.add("autoconnect", "boolean", kAutoLabel, account.auto_connect ? "1" : "0");
    }
    if (g_form_function)
        g_form_function(0, 0, const_cast<char *>("accounts_interfaceSet"), form.first(),
                        g_form_user_data);
    return 0;
}

void close_form() {
    g_form_function = nullptr;
    g_form_user_data = nullptr;
}

int add_from_form(FormControl *controls) {
    if (!controls) return 1;
    bool filled = false;
    const FormControl *username = nullptr;
    for (const FormControl *c = controls; c; c = c->next) {
        if ((named(c, "username") || named(c, "password") || named(c, "server") ||
             named(c, "port")) &&
            has_text(c))
            filled = true;
        if (!username && named(c, "username")) username = c;
    }
    if (!filled) return 1;
    // A list without a user name adds nothing.
    if (!username || !username->value) return 1;
    if (!*username->value) {
        ShowMessageBox(nullptr, 0, "textErrorUsername", "titleError");
        return 0;
    }
    std::string name = username->value;
    AccountProfile *profile = find_profile(name);
    if (profile) {
        bool revived = with_profile(*profile, [](AccountProfile &p) {
            if (!p.removed) return false;
            p.removed = 0;
            return true;
        });
        if (!revived) return 0; // the account exists already
    } else {
        profile = find_or_create_profile(name);
    }
    announce_added(*profile, username);
    for (const FormControl *c = controls; c; c = c->next)
        apply_control(*profile, c, false);
    return 1;
}

int update_from_form(const char *user_name, FormControl *controls) {
    if (!user_name) return 1;
    AccountProfile *profile = find_profile(user_name);
    if (!profile || !controls) return 1;
    for (const FormControl *c = controls; c; c = c->next)
        apply_control(*profile, c, true);
    return 1;
}

} // namespace gw
