// The settings file "novell.ini": read at "start" (in one read, then parsed
// in memory), rewritten whole from memory at "stop" and when the
// preferences are confirmed. A save never holds fewer accounts than the file
// did: sections that could not be read are written back as they stood, and
// so are passwords that could not be decoded.
//
// Reading and writing run on the UI thread; the profile fields are taken
// under profile_lock() and every call out (host, message boxes) is made
// without it.
#include "settings/settings_file.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "platform/file_replace.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "settings/password_store.h"
#include "settings/settings_values.h"

namespace gw {

namespace {

// Serialises whole saves (two saves racing on the temporary file would
// corrupt each other) and guards the two below.
std::mutex g_file_mutex;
// The sections of the file read last that name no account.
std::vector<KeptSection> g_kept;
// Set when the file was there at "start" but could not be read: saves then
// leave it alone, since they would write it without its accounts.
bool g_file_unread = false;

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
    std::string text;
    platform::ReadResult read = platform::read_whole_file(dir + "novell.ini", text);

    SettingsContent content;
    {
        std::lock_guard<std::recursive_mutex> lock(profile_lock());
        content = read_settings_text(text, find_or_create_profile);
    }
    {
        std::lock_guard<std::mutex> lock(g_file_mutex);
        g_kept = content.kept;
        g_file_unread = read == platform::ReadResult::Failed;
    }

    std::vector<std::string> unreadable; // accounts whose password did not decode
    bool clear_text_found = false;
    for (const ReadAccount &account : content.accounts) {
        if (!account.stored_password) continue;
        StoredPassword stored = read_stored_password(*account.stored_password, dir);
        std::lock_guard<std::recursive_mutex> lock(profile_lock());
        if (stored.kind == StoredPassword::Unreadable) {
            account.profile->unread_password = account.stored_password;
            unreadable.push_back(account.profile->username);
        } else {
            account.profile->password = stored.password;
            if (stored.kind == StoredPassword::ClearText) clear_text_found = true;
        }
    }

    for (const ReadAccount &account : content.accounts) {
        AccountProfile copy = profile_snapshot(*account.profile);
        announce_account(copy.username, copy.section, copy.last_connect);
    }

    if (read == platform::ReadResult::Failed)
        ShowMessageBox(nullptr, platform::MB_ICONWARNING_, "textErrorSettingsUnreadable",
                       "titleError");
    if (!content.kept.empty())
        ShowMessageBox(nullptr, platform::MB_ICONWARNING_, "textErrorSettingsKept", "titleError",
                       {{"number", static_cast<int>(content.kept.size())}});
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
    std::lock_guard<std::mutex> save_lock(g_file_mutex);
    if (g_file_unread) return;
    std::string path = dir + "novell.ini";
    std::string temp = dir + "novell-temp.ini";

    std::vector<AccountProfile> profiles;
    for (AccountProfile *p : listed_profiles()) {
        AccountProfile copy = profile_snapshot(*p);
        if (!copy.removed) profiles.push_back(std::move(copy));
    }
    bool password_left_out = false;
    std::string content = format_settings(profiles, g_kept, [&](const std::string &password) {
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
