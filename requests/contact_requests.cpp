// Contact-list, tooltip, toolbar and wizard requests of the host: not
// handled yet, each request is accepted and ignored.
#include "requests/medium_handlers.h"

namespace gw {

int on_contact_add(void *) { return 0; }
int on_contact_remove(void *) { return 0; }
int on_tooltip_request(void *) { return 0; }
int on_toolbar_action(void *) { return 0; }
int on_contact_wizard_show(void *) { return 0; }
int on_contact_wizard_finish(void *) { return 0; }
int on_contact_wizard_finish_request(void *) { return 0; }
int on_contact_change(void *) { return 0; }
int on_display_name_change(void *) { return 0; }

} // namespace gw
