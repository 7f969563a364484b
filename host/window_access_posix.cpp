// Natively the plug-in's dialogs live in the window system the host offers
// it (native_windows.h): the same dialog procedures as on Windows, reached
// here through the model's own look and user actions.
#include "host/native_windows.h"
#include "host/window_access.h"
#include "text/ascii_case.h"
#include "ui/window_api.h"

namespace gw::gwhost::windows {

namespace {

// Notification codes Windows sends with a control's command message.
constexpr int kComboEditChange = 5, kEditChange = 0x0300;

ControlModel &model() { return native_windows(); }

const ControlTemplate *layout(Handle control) { return model().control_layout(control); }

} // namespace

bool exists(Handle window) { return model().exists(window); }

bool is_page(Handle dialog) {
    const DialogTemplate *t = model().dialog_template(dialog);
    return t && t->child;
}

Handle parent(Handle window) { return model().parent(window); }
std::vector<Handle> controls(Handle dialog) { return model().controls(dialog); }
Handle item(Handle dialog, int id) { return model().item(dialog, id); }

int control_id(Handle control) {
    const ControlTemplate *t = layout(control);
    return t ? t->id : -1;
}

Kind kind_of(Handle control) {
    const ControlTemplate *t = layout(control);
    if (!t) return Kind::other;
    switch (t->kind) {
    case ControlKind::Edit:
        return Kind::edit;
    case ControlKind::Button:
        return Kind::button;
    case ControlKind::CheckBox:
        return Kind::check;
    case ControlKind::ComboBox:
        return Kind::combo;
    case ControlKind::ListBox:
        return Kind::list;
    case ControlKind::Tab:
        return Kind::tabs;
    case ControlKind::Static:
        return Kind::label;
    default:
        return Kind::other;
    }
}

bool has_style(Handle control, Style style) {
    const ControlTemplate *t = layout(control);
    if (!t) return false;
    switch (style) {
    case Style::password:
        return t->has_style("ES_PASSWORD");
    case Style::read_only:
        return t->has_style("ES_READONLY");
    case Style::digits_only:
        return t->has_style("ES_NUMBER");
    case Style::drop_down_list:
        return t->has_style("CBS_DROPDOWNLIST");
    }
    return false;
}

std::string text(Handle window) { return model().text(window); }
bool enabled(Handle control) { return model().enabled(control); }
bool shown(Handle window) { return model().shown(window); }
bool visible(Handle dialog) { return model().visible(dialog); }

bool checked(Handle control) {
    return model().send(control, msg::GetCheck, 0, 0, true) == kBstChecked;
}

std::vector<std::string> items(Handle control, int &selected) {
    selected = model().selection(control);
    return model().items(control);
}

bool same_words(const std::string &a, const std::string &b) { return equal_ignoring_case(a, b); }

void type(Handle dialog, Handle control, const std::string &text) {
    const int id = control_id(control);
    model().type(dialog, id, text);
    model().deliver(
        dialog, msg::Command,
        command_wparam(id, kind_of(control) == Kind::combo ? kComboEditChange : kEditChange),
        reinterpret_cast<intptr_t>(control));
}

void click(Handle dialog, Handle control) { model().click(dialog, control_id(control)); }

void choose(Handle dialog, Handle control, int index) {
    if (kind_of(control) == Kind::tabs)
        model().select_tab(dialog, control_id(control), index);
    else
        model().select_item(dialog, control_id(control), index);
}

void command(Handle dialog, int id) {
    model().deliver(dialog, msg::Command, command_wparam(id, kBnClicked), 0);
}

void pump(const std::vector<Handle> &) { model().pump(); }

} // namespace gw::gwhost::windows
