// The privacy-list commands the worker executes (codes -8 to -13), the
// privacy lists of an account as the worker reads them from the service
// (command -8), and the hand-over to the privacy page, which lives on the
// host's UI thread: the worker never touches a window. The ui floor installs
// the page's side at start.
#ifndef GW_ENGINE_COMMAND_PRIVACY_H
#define GW_ENGINE_COMMAND_PRIVACY_H

#include <memory>
#include <string>
#include <vector>

namespace gw {

struct Connection;

// Codes -8 to -13: the privacy lists.
bool execute_privacy_command(Connection &connection, int code, const std::string &rest);

struct PrivacyLists {
    struct Entry {
        std::string id;   // the user's identifier on the service
        std::string name; // the text shown
    };
    int connection_id = -1;
    // Where the default entry ("All other users", in `default_text`) goes;
    // not added when the read failed before the default was known.
    bool default_known = false;
    bool default_deny = false;
    std::string default_text;
    std::vector<Entry> allowed, denied;
    // A read failed: the lists hold what came before the failure.
    bool failed = false;
    bool may_change = true;
};

struct PrivacyPageHooks {
    // True while a privacy page is open to receive the lists.
    bool (*page_open)() = nullptr;
    // Hands the lists to the page's thread; the page (or, when it is gone,
    // this function) frees them. Called on the worker.
    void (*deliver)(std::unique_ptr<PrivacyLists> lists) = nullptr;
};
// Installed by the ui floor at start; without it -8 reads nothing.
void set_privacy_page_hooks(PrivacyPageHooks hooks);

} // namespace gw

#endif
