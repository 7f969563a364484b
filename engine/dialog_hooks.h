// Dialog windows that the host-request handlers open. The dialogs live on the
// ui floor, above the handlers' floor, so the ui floor fills this table at
// start and the handlers call through it. An empty entry means the dialogs are
// not available (a test without them, or before start): the request is then
// answered without a window.
//
// Owner: written once by the ui floor at start and cleared at stop, both on
// the host's thread; read only on the host's thread.
#pragma once

#include <cstdint>
#include <string>

namespace gw {

struct DialogHooks {
    // Opens the preferences dialog for an account, or brings the open one
    // forward. `parent` is the host window the request came with (or null);
    // it is also the reference for placing the dialog.
    void (*open_preferences)(const std::string &user_name, void *parent) = nullptr;

    // Shows the contact-wizard page inside the host's wizard window at (x, y),
    // creating it on first use; `groups` is the host's group list (a chain the
    // page copies). `section` is the contact-list section, empty for the
    // default one. Hides the page when `show` is false.
    void (*show_wizard_page)(bool show, void *parent, int32_t x, int32_t y,
                             const std::string &section, const void *groups) = nullptr;
    // Removes the contact-wizard page, when there is one.
    void (*close_wizard_page)() = nullptr;
    // The contact name typed into the wizard page and not added yet (empty
    // when there is none).
    std::string (*wizard_page_typed_name)() = nullptr;

    // Opens the rename dialog for a contact of a section (empty: default).
    void (*open_rename)(const std::string &contact_name, const std::string &section,
                        const std::string &display_name) = nullptr;

    // Opens the invite dialog for a message window of a connection.
    void (*open_invite)(int32_t connection_id, int32_t window_id) = nullptr;
};

// The process-wide table.
DialogHooks &dialog_hooks();

} // namespace gw
