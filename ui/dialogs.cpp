#include "ui/dialogs.h"

#include "engine/dialog_hooks.h"
#include "hostapi/host_callbacks.h"
#include "ui/contact_dialogs.h"
#include "ui/dialog_layer.h"
#include "ui/invitation_dialog.h"
#include "ui/preferences_dialog.h"
#include "ui/privacy_page.h"
#include "ui/wizard_page.h"

namespace gw {

DialogSlots &dialog_slots() {
    static DialogSlots slots;
    return slots;
}

void install_dialogs() {
    DialogHooks &hooks = dialog_hooks();
    hooks.open_preferences = &open_preferences;
    hooks.show_wizard_page = &show_wizard_page;
    hooks.close_wizard_page = &close_wizard_page;
    hooks.open_rename = &open_rename_dialog;
    hooks.open_invite = &open_invite_dialog;
    hooks.wizard_page_typed_name = &wizard_typed_name;
    host_callback_handlers().section_enum = &handle_section_enum;
    install_privacy_page_hooks();
    set_conference_invite_presenter(&open_invitation_dialog);
}

void close_plugin_dialogs() {
    close_wizard_page();
    if (dialog_slots().preferences) close_preferences();
}

} // namespace gw
