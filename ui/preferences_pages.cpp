/*
 * Fills three preference pages from a copy of the account's profile and reads the controls back
 * when the pages are applied. The account is found through the user name that `preferences_user`
 * gives for a page; without a user or a profile the controls are not filled from one. Edits stay
 * in the controls until an apply function stores them with `with_profile`, except for button 1041,
 * which writes to the other accounts at once. A changed section makes `apply_general_page` hand
 * back a connection, and `cycle_connection` then acts on it as the last step.
 */
#include "ui/preferences_pages.h"

#include <string>

#include "engine/registry.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "settings/settings_values.h"
#include "text/ascii_case.h"
#include "ui/dialog_layer.h"
#include "ui/preferences_dialog.h"

namespace gw {

namespace {

// General page.
constexpr int kUserName = 1033, kPassword = 1001, kSection = 1048, kAutoConnect = 1035;
// Connection page.
constexpr int kServer = 1011, kPort = 1012, kAttempts = 1063, kSeconds = 1064,
              kSavePasswords = 1030, kReconnect = 1031, kResetServer = 1013, kCopyToAll = 1041;
// Miscellaneous page.
constexpr int kPresenceLines = 1130, kMiscFlag = 1166, kAlwaysAccept = 1003;

constexpr const char *kDefaultPort = "8300";

PageDecoration g_general_icons({107}, {{15, 17, 0}});
PageDecoration g_connection_icons({140, 153}, {{15, 17, 1}, {15, 70, 0}});
PageDecoration g_misc_icons({138}, {{15, 17, 0}});

// The profile of the page's account, as a copy; none without one.
std::optional<AccountProfile> page_profile(Window page) {
    std::string user = preferences_user(page);
    if (user.empty()) return std::nullopt;
    AccountProfile *p = find_profile(user);
    if (!p) return std::nullopt;
    return profile_snapshot(*p);
}

// Paint is reported as handled with 1. Destroy releases the icons but still answers 0, so the
// default processing goes on. The page procedures pass on to here what they do not handle
// themselves.
int decoration_proc(PageDecoration &icons, Window page, unsigned message) {
    if (message == msg::Paint) {
        icons.paint(page);
        return 1;
    }
    if (message == msg::Destroy) icons.release();
    return 0;
}

// A blank control leaves `field` as it was, so the result depends on what the caller put there
// before: with `8300` in the field and a blank control, `8300` stays.
void set_if_filled(Window page, int id, std::optional<std::string> &field) {
    std::string text = item_text(page, id);
    if (!text.empty()) field = text;
}

void set_number_if_filled(Window page, int id, unsigned &field) {
    std::string text = item_text(page, id);
    if (!text.empty()) read_unsigned(text, field);
}

// The connection page's values, onto any profile.
void copy_connection_values(Window page, AccountProfile &p) {
    set_if_filled(page, kServer, p.server);
    set_if_filled(page, kPort, p.port);
    set_number_if_filled(page, kAttempts, p.reconnect_attempts);
    set_number_if_filled(page, kSeconds, p.reconnect_seconds);
    // A check box has no blank state, so these two overwrite the profile's values whatever they
    // were.
    p.save_passwords = item_checked(page, kSavePasswords) ? 1 : 0;
    p.reconnect = item_checked(page, kReconnect) ? 1 : 0;
}

// Button 1041: the page's values to every other account (not written to the
// file here: the next save writes them).
void copy_to_other_accounts(Window page, bool connection_page) {
    if (ShowMessageBox(page, platform::MB_YESNO_ | platform::MB_ICONWARNING_, "textErrorExport",
                       "titleError") == platform::ID_NO)
        return;
    std::string user = preferences_user(page);
    if (user.empty()) return;
    struct Values {
        AccountProfile connection;
        bool presence, misc;
    } v{};
    // Read the controls once, then change the profiles under their lock.
    copy_connection_values(page, v.connection);
    v.presence = item_checked(page, kPresenceLines);
    v.misc = item_checked(page, kMiscFlag);
    // The scratch profile in `v` is no copy of a stored one, so it cannot show whether a control
    // was blank. With a blank attempts control it keeps its own starting number, and
    // `filled_attempts` being false stops that number from reaching the other accounts.
    bool filled_server = !item_text(page, kServer).empty();
    bool filled_port = !item_text(page, kPort).empty();
    bool filled_attempts = !item_text(page, kAttempts).empty();
    bool filled_seconds = !item_text(page, kSeconds).empty();
    for (AccountProfile *p : listed_profiles()) {
        with_profile(*p, [&](AccountProfile &q) {
            // The page's own account is skipped here; it takes the page's values through the apply
            // functions.
            if (equal_ignoring_case(q.username, user)) return;
            // From the miscellaneous page just these two flags are passed on. The connection
            // values read above are dropped, and the always-accept box is not copied.
            if (!connection_page) {
                q.show_presence_lines = v.presence ? 1 : 0;
                q.misc_flag = v.misc ? 1 : 0;
                return;
            }
            if (filled_server) q.server = v.connection.server;
            if (filled_port) q.port = v.connection.port;
            if (filled_attempts) q.reconnect_attempts = v.connection.reconnect_attempts;
            if (filled_seconds) q.reconnect_seconds = v.connection.reconnect_seconds;
            q.save_passwords = v.connection.save_passwords;
            q.reconnect = v.connection.reconnect;
        });
    }
}

// The notification code is tested as well as the id, because a control can send other
// notifications under the same id and these must not count as clicks.
bool clicked(unsigned message, uintptr_t wparam, int id) {
    return message == msg::Command && command_id(wparam) == id &&
           command_code(wparam) == kBnClicked;
}

} // namespace

intptr_t general_page_proc(Window page, unsigned message, uintptr_t, intptr_t) {
    // An exception must not leave a dialog procedure, since its caller is the window system. The
    // catch turns it into 0, the answer for a message that was not handled.
    try {
        if (message != msg::InitDialog) return decoration_proc(g_general_icons, page, message);
        fill_section_combo(control(page, kSection));
        g_general_icons.init(page);
        if (auto p = page_profile(page)) {
            set_item_text(page, kUserName, p->username);
            set_item_text(page, kPassword, p->password.value_or(""));
            // No stored section means the default one, shown under the name `Lookup` gives.
            // `apply_general_page` turns that name back into no section.
            set_item_text(page, kSection, p->section ? *p->section : Lookup("My Contacts"));
            // Just the value 1 shows as checked: a stored 2 would appear unchecked, and applying
            // the page would then write 0.
            set_item_checked(page, kAutoConnect, p->auto_connect == 1);
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

intptr_t connection_page_proc(Window page, unsigned message, uintptr_t wparam, intptr_t) {
    try {
        if (message == msg::InitDialog) {
            g_connection_icons.init(page);
            if (auto p = page_profile(page)) {
                set_item_text(page, kServer, p->server.value_or(""));
                set_item_text(page, kPort, p->port.value_or(""));
                // The number is stored unsigned but shown signed, so a stored 4294967295 appears
                // as -1.
                set_item_text(page, kAttempts,
                              std::to_string(static_cast<int>(p->reconnect_attempts)));
                set_item_text(page, kSeconds,
                              std::to_string(static_cast<int>(p->reconnect_seconds)));
                set_item_checked(page, kSavePasswords, p->save_passwords == 1);
                set_item_checked(page, kReconnect, p->reconnect == 1);
            }
            return 1;
        }
        // Reset changes the two controls and leaves the profile alone, whereas the copy button
        // below writes to profiles without waiting for OK.
        if (clicked(message, wparam, kResetServer)) {
            set_item_text(page, kServer, "");
            set_item_text(page, kPort, kDefaultPort);
            return 1;
        }
        if (clicked(message, wparam, kCopyToAll)) {
            copy_to_other_accounts(page, true);
            return 1;
        }
        return decoration_proc(g_connection_icons, page, message);
    } catch (...) {
        return 0;
    }
}

intptr_t misc_page_proc(Window page, unsigned message, uintptr_t wparam, intptr_t) {
    try {
        if (message == msg::InitDialog) {
            g_misc_icons.init(page);
            if (auto p = page_profile(page)) {
                set_item_checked(page, kPresenceLines, p->show_presence_lines == 1);
                set_item_checked(page, kMiscFlag, p->misc_flag == 1);
                set_item_checked(page, kAlwaysAccept, p->always_accept_conf == 1);
            }
            return 1;
        }
        // The connection page's copy button has the same id; the `false` argument is what selects
        // the presence and misc flags.
        if (clicked(message, wparam, kCopyToAll)) {
            copy_to_other_accounts(page, false);
            return 1;
        }
        return decoration_proc(g_misc_icons, page, message);
    } catch (...) {
        return 0;
    }
}

bool apply_general_page(Window page, Window owner, const std::string &user, AccountProfile &profile,
                        ConnectionPtr &to_cycle) {
    std::string password = item_text(page, kPassword);
    if (password.empty()) {
        ShowMessageBox(owner, 0, "textErrorPassword", "titleError");
        return false;
    }
    // The message boxes below can stay open for a long time, so the comparisons use a copy and
    // `with_profile` is entered just for the writes.
    AccountProfile before = profile_snapshot(profile);
    // A password is a secret: any change counts, letter case included.
    if (!before.password || *before.password != password) {
        // The notice appears when an existing password is replaced for a user who has a
        // connection; a first password is stored without it. It asks nothing, so the new password
        // is stored either way.
        if (before.password && find_connection_by_user(user))
            ShowMessageBox(owner, platform::MB_ICONWARNING_, "textNoticePasswordChange",
                           "titleError");
        with_profile(profile, [&](AccountProfile &p) { p.password = password; });
    }

    std::string section = item_text(page, kSection);
    if (section.empty()) {
        ShowMessageBox(owner, 0, "textErrorSectionName", "titleError");
        return false;
    }
    std::string default_name = Lookup("My Contacts");
    // The default section is stored as no value and has to be compared apart from the others. If
    // the default name is `My Contacts`: nothing stored and the default chosen is no change,
    // `Work` stored and the default chosen is a change, and so is nothing stored and `Work`
    // chosen.
    bool is_default = section == default_name;
    bool changed =
        is_default ? before.section.has_value() : (!before.section || *before.section != section);
    // An unchanged section asks no question and hands back null, on which `cycle_connection`
    // returns at once. A changed section without a connection is stored without the question.
    ConnectionPtr connection = changed ? find_connection_by_user(user) : nullptr;
    if (connection && ShowMessageBox(owner, platform::MB_YESNO_ | platform::MB_ICONWARNING_,
                                     "textNoticeConLChange", "titleError") != platform::ID_YES)
        return false;
    // The new section is in place before the worker is asked to log in
    // again, so that the contact list arrives in it.
    with_profile(profile, [&](AccountProfile &p) {
        p.section = is_default ? std::nullopt : std::optional<std::string>(section);
        p.auto_connect = item_checked(page, kAutoConnect) ? 1 : 0;
    });
    to_cycle = connection;
    return true;
}

void cycle_connection(const ConnectionPtr &connection) {
    if (!connection) return;
    // In state 1 there is a session to end: the contacts go offline first, then the disconnect is
    // requested with removal turned off, since the connection is meant to come back. In other
    // states clearing the hold is enough.
    if (connection->state.load() == 1) {
        PostInfoLine(connection->id, -1, "infoCycleConn");
        take_contacts_offline(*connection);
        change_flags(*connection,
                     FlagChange{.disconnect_requested = 1, .remove_requested = 0, .hold = 0});
    } else {
        change_flags(*connection, FlagChange{.hold = 0});
    }
}

void apply_connection_page(Window page, AccountProfile &profile) {
    // Starting from the stored values is what keeps blank controls harmless: with 5 attempts
    // stored and a blank control, `values` holds 5 and 5 is written back.
    AccountProfile values = profile_snapshot(profile);
    copy_connection_values(page, values);
    // Six fields are copied back and not the whole profile, so a change made to another field
    // since the snapshot is not undone.
    with_profile(profile, [&](AccountProfile &p) {
        p.server = values.server;
        p.port = values.port;
        p.reconnect_attempts = values.reconnect_attempts;
        p.reconnect_seconds = values.reconnect_seconds;
        p.save_passwords = values.save_passwords;
        p.reconnect = values.reconnect;
    });
}

void apply_misc_page(Window page, AccountProfile &profile) {
    // The boxes are read first, so that the work done inside `with_profile` is three plain
    // assignments.
    bool presence = item_checked(page, kPresenceLines), misc = item_checked(page, kMiscFlag),
         accept = item_checked(page, kAlwaysAccept);
    with_profile(profile, [&](AccountProfile &p) {
        p.show_presence_lines = presence ? 1 : 0;
        p.misc_flag = misc ? 1 : 0;
        p.always_accept_conf = accept ? 1 : 0;
    });
}

} // namespace gw
