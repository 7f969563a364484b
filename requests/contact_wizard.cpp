// The add-contact wizard's requests: showing and hiding the plug-in's page,
// the wizard's end, and whether it may end while a typed name was not added.
#include "requests/contact_wizard.h"

#include <algorithm>
#include <cstring>

#include "engine/dialog_hooks.h"
#include "hostapi/host_record.h"
#include "hostapi/host_records.h"
#include "requests/contact_record.h"
#include "requests/medium_handlers.h"
#include "settings/language.h"
#include "text/ascii_case.h"

namespace gw {

namespace {

// The page's state and the chain handed to the page window: nodes pointing
// into `state.groups`, rebuilt whenever the list is copied.
struct Page {
    ContactWizardState state;
    std::vector<GroupNode> chain;
    int32_t x = 0, y = 0; // where the page was created; it stays there
};

Page &page() {
    static Page p;
    return p;
}

// A host chain is followed at most this far, so that a looped chain cannot
// hold the host's thread.
constexpr size_t kMaxGroups = 4096;

void copy_groups(Page &p, const GroupNode *groups) {
    p.state.groups.clear();
    for (const GroupNode *g = groups; g && p.state.groups.size() < kMaxGroups; g = g->next)
        p.state.groups.emplace_back(g->name ? g->name : "");
    p.chain.assign(p.state.groups.size(), GroupNode{});
    for (size_t i = 0; i < p.chain.size(); ++i) {
        p.chain[i].record_size = sizeof(GroupNode);
        p.chain[i].name = p.state.groups[i].data();
        p.chain[i].next = i + 1 < p.chain.size() ? &p.chain[i + 1] : nullptr;
    }
}

// `text` into a fixed field, cut to fit with its terminator.
template <size_t N> void write_field(char (&field)[N], const std::string &text) {
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

ContactWizardState contact_wizard_state() { return page().state; }

void reset_contact_wizard() {
    Page &p = page();
    if (p.state.exists && dialog_hooks().close_wizard_page) dialog_hooks().close_wizard_page();
    p = Page{};
}

// The fields of a wizard record that are read, as far as the record reaches.
static ContactWizardRecord wizard_fields(const ContactWizardRecord *record) {
    using R = ContactWizardRecord;
    return host_record_copy(record, &R::show, &R::medium, &R::page_kind, &R::parent_window, &R::x,
                            &R::y, &R::section, &R::groups);
}

int on_contact_wizard_show(void *record) {
    auto *target = static_cast<ContactWizardRecord *>(record);
    if (!target) return 0;
    const ContactWizardRecord fields = wizard_fields(target);
    const ContactWizardRecord *rec = &fields;
    if (!is_own_medium(rec->medium)) return 0;
    Page &p = page();
    const DialogHooks &hooks = dialog_hooks();
    if (rec->show != 1) {
        if (p.state.exists) {
            p.state.shown = false;
            if (hooks.show_wizard_page)
                hooks.show_wizard_page(false, rec->parent_window, p.x, p.y, "", nullptr);
        }
        return 0;
    }
    if (!rec->page_kind || !equal_ignoring_case(rec->page_kind, "contact")) return 0;
    copy_groups(p, rec->groups);
    // The texts go only into fields the host's record has room for.
    if (has_field(target, &ContactWizardRecord::page_name))
        write_field(target->page_name, Lookup("miscWizName"));
    if (has_field(target, &ContactWizardRecord::page_description))
        write_field(target->page_description, Lookup("miscWizDesc"));
    p.state.section = rec->section ? rec->section : "root";
    if (!p.state.exists) {
        p.x = rec->x;
        p.y = rec->y;
    }
    p.state.exists = true;
    p.state.shown = true;
    if (hooks.show_wizard_page)
        hooks.show_wizard_page(true, rec->parent_window, p.x, p.y, rec->section ? rec->section : "",
                               p.chain.empty() ? nullptr : p.chain.data());
    return 0;
}

int on_contact_wizard_finish(void *record) {
    if (!record) return 0;
    const ContactWizardRecord rec = wizard_fields(static_cast<ContactWizardRecord *>(record));
    if (!is_own_medium(rec.medium) || !page().state.exists) return 0;
    reset_contact_wizard();
    return 0;
}

int on_contact_wizard_finish_request(void *record) {
    auto *rec = static_cast<ContactWizardRecord *>(record);
    if (!page().state.exists) return 0;
    const DialogHooks &hooks = dialog_hooks();
    std::string typed = hooks.wizard_page_typed_name ? hooks.wizard_page_typed_name() : "";
    if (typed.empty()) return 1;
    void *owner = rec ? wizard_fields(rec).parent_window : nullptr;
    return ShowMessageBox(owner, 4, "textNoticeConAddAbort", "titleNotice") == 6 ? 1 : 0;
}

} // namespace gw
