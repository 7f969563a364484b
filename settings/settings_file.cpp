// The settings file "novell.ini": read at "start", rewritten whole from
// memory at "stop" and when the preferences are confirmed.
//
// Reading and writing run on the UI thread; the profile fields are taken
// under profile_lock() and every call out (host, message boxes) is made
// without it.
#include "settings/settings_file.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "platform/file_replace.h"
#include "platform/platform.h"
#include "platform/profile_strings.h"
#include "settings/language.h"
#include "settings/password_store.h"
#include "settings/settings_values.h"

namespace gw {

namespace {

constexpr const char *kNotFound = "Not found";
constexpr const char *kEmpty = "Empty";

// Serialises whole saves: two saves racing on the temporary file would
// corrupt each other.
std::mutex g_save_mutex;

// Writes the file. A password that cannot be protected is left out of it;
// with `all_passwords` set the file is then not written at all (used where
// the old file holds that password and nothing else would be gained).
void write_settings(bool all_passwords);

void announce_account(const std::string &name, const std::optional<std::string> &section,
                      uint32_t last_connect) {
    std::string user = name;
    std::string sect = section.value_or("");
    char offline[] = "Offline";
    auto rec = make_record<AccountRecord>();
    rec.user_name = user.data();
    rec.medium = medium_field();
    rec.status = offline;
    rec.section = section ? sect.data() : nullptr;
    rec.last_connect = last_connect;
    rec.icon = platform::load_icon(106, 16);
    host_send("accountsAdd", &rec);
    platform::destroy_icon(rec.icon);
}

} // namespace

void load_settings() {
    std::string dir = settings_directory();
    if (dir.empty()) return; // before "load": there is no file of ours to read
    platform::ProfileReader ini(dir + "novell.ini");

    std::vector<std::string> unreadable; // accounts whose password did not decode
    bool clear_text_found = false;
    for (int n = 0;; ++n) {
        std::string section = "profile " + std::to_string(n);
        std::string name = ini.get(section.c_str(), "username", kNotFound);
        if (name == kNotFound) break;
        AccountProfile *p = find_or_create_profile(name);

        auto text = [&](const char *key) { return ini.get(section.c_str(), key, kEmpty); };
        std::string password = text("password");
        std::optional<StoredPassword> stored;
        if (password != kEmpty) stored = read_stored_password(password, dir);
        {
            std::lock_guard<std::recursive_mutex> lock(profile_lock());
            if (stored) {
                p->password = stored->password;
                if (stored->kind == StoredPassword::ClearText) clear_text_found = true;
            }
            read_string(text("server"), p->server);
            read_string(text("port"), p->port);
            read_string(text("section"), p->section);
            read_string(text("echoed_name"), p->echoed_name);
            read_int(text("auto_connect"), p->auto_connect);
            read_int(text("reconnect"), p->reconnect);
            read_unsigned(text("reconnect_attempts"), p->reconnect_attempts);
            read_unsigned(text("reconnect_seconds"), p->reconnect_seconds);
            read_int(text("save_passwords"), p->save_passwords);
            read_int(text("status"), p->status);
            read_unsigned(text("last_connect"), p->last_connect);
            read_string(text("status_text"), p->status_text);
            read_int(text("always_accept_conf"), p->always_accept_conf);
        }
        if (stored && stored->kind == StoredPassword::Unreadable) unreadable.push_back(name);

        AccountProfile copy = profile_snapshot(*p);
        announce_account(copy.username, copy.section, copy.last_connect);
    }

    for (const std::string &name : unreadable)
        ShowMessageBox(nullptr, platform::MB_ICONWARNING_, "textErrorPasswordUnreadable",
                       "titleError", {{"username", name}});
    // Clear text from an older file does not stay on disk longer than needed.
    if (clear_text_found) write_settings(true);
}

void save_settings() { write_settings(false); }

namespace {

void write_settings(bool all_passwords) {
    std::string dir = settings_directory();
    if (dir.empty()) return; // never a file in the current directory
    std::lock_guard<std::mutex> save_lock(g_save_mutex);
    std::string path = dir + "novell.ini";
    std::string temp = dir + "novell-temp.ini";

    std::vector<AccountProfile> profiles;
    for (AccountProfile *p : listed_profiles()) {
        AccountProfile copy = profile_snapshot(*p);
        if (!copy.removed) profiles.push_back(std::move(copy));
    }
    bool password_left_out = false;
    std::string content = format_settings(profiles, [&](const std::string &password) {
        auto stored = protect_password(password, dir);
        if (!stored) password_left_out = true;
        return stored;
    });
    if (password_left_out && all_passwords) return;

    platform::delete_file(temp);
    if (!platform::write_file_flushed(temp, content)) return;
    if (!platform::replace_file(temp, path)) platform::delete_file(temp);
}

} // namespace

} // namespace gw
