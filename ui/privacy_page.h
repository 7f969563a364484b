// The privacy page of the preferences dialog: the account's allowed and
// blocked lists as the worker read them from the server, and the moves,
// removals and additions that the page shows at once and queues for the
// worker. The worker's lists reach the page as a posted message.
#ifndef GW_UI_PRIVACY_PAGE_H
#define GW_UI_PRIVACY_PAGE_H

#include <cstddef>
#include <memory>

#include "engine/command_privacy.h"

#include "ui/window_api.h"

namespace gw {

constexpr int kPrivacyAllowed = 1005, kPrivacyBlocked = 1004, kPrivacyStatus = 1037;

intptr_t privacy_page_proc(Window page, unsigned message, uintptr_t wparam, intptr_t lparam);

// Hands lists to the open page's thread (what the worker's retrieval does);
// they are freed when no page takes them.
void hand_over_privacy_lists(std::unique_ptr<PrivacyLists> lists);

// The page's side of the worker's privacy retrieval.
void install_privacy_page_hooks();
// Lists handed over and not yet taken by a page.
size_t pending_privacy_lists();

} // namespace gw

#endif
