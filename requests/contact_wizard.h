// The plug-in's page in the host's add-contact wizard, as the wizard
// requests keep it: whether it exists, whether it is shown, and the copy of
// the host's group list it holds. The window itself belongs to the dialogs
// (dialog_hooks.h); without them the state is kept and the requests are
// answered without a window. Host UI thread only.
#ifndef GW_REQUESTS_CONTACT_WIZARD_H
#define GW_REQUESTS_CONTACT_WIZARD_H

#include <string>
#include <vector>

namespace gw {

struct ContactWizardState {
    bool exists = false;
    bool shown = false;
    std::vector<std::string> groups; // the host's group names, in order
    std::string section;             // "root" for the default section
};

// A copy of the page's state.
ContactWizardState contact_wizard_state();
// Forgets the page (closing its window when there is one).
void reset_contact_wizard();

} // namespace gw

#endif
