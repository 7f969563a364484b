// The plug-in's page inside the host's add-contact wizard: a name field and
// an Add button that adds the contact to the wizard's section and group.
// The page keeps a copy of the wizard's group list as its user data.
#ifndef GW_UI_WIZARD_PAGE_H
#define GW_UI_WIZARD_PAGE_H

#include <cstdint>
#include <string>

namespace gw {

constexpr int kWizardSection = 1061, kWizardName = 1063, kWizardAdd = 1003;

// Shows the page at (x, y) of `parent` (created on first use, then only
// shown), or hides it when `show` is false. `groups` is the host's GroupNode
// chain; the page keeps a copy.
void show_wizard_page(bool show, void *parent, int32_t x, int32_t y, const std::string &section,
                      const void *groups);
// Removes the page and its group list.
void close_wizard_page();
// The name typed into the page and not added yet (empty without a page).
std::string wizard_typed_name();

} // namespace gw

#endif
