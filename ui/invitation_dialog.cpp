#include "ui/invitation_dialog.h"

#include "ui/dialog_layer.h"

namespace gw {

namespace {

intptr_t invitation_proc(Window dialog, unsigned message, uintptr_t wparam, intptr_t) {
    try {
        if (message == msg::InitDialog) return 1;
        if (message != msg::Command) return 0;
        int id = command_id(wparam);
        if (id != kIdOk && id != kIdCancel) return 0;
        std::string ids = item_text(dialog, kInviteIds);
        if (id == kIdOk)
            accept_conference_invitation(ids.c_str(), item_checked(dialog, kInviteAlways));
        else
            decline_conference_invitation(ids.c_str());
        destroy_dialog(dialog);
        return 1;
    } catch (...) {
        return 0;
    }
}

} // namespace

void open_invitation_dialog(const ConferenceInvitePrompt &prompt) {
    Window dialog = create_dialog(103, nullptr, &invitation_proc);
    if (!dialog) return;
    window_api()->move(dialog, place_window(nullptr, dialog));
    set_item_text(dialog, kInviteIds, prompt.ids);
    set_item_text(dialog, kInviteText, prompt.text);
    set_item_checked(dialog, kInviteAlways, prompt.always_accept);
    show_window(dialog);
}

} // namespace gw
