// Natively the plug-in's dialogs live in the window system the host offers
// it (native_windows.h): the same dialog procedures as on Windows, driven
// here through the model's own user actions.
#include <optional>

#include "host/dialog_driver.h"
#include "host/native_windows.h"
#include "text/ascii_case.h"
#include "ui/window_api.h"

namespace gw::gwhost {

namespace {

using Lines = std::vector<std::string>;

// Notification codes Windows sends with a control's command message.
constexpr int kComboEditChange = 5, kEditChange = 0x0300;

// Shorthand for the one window model that every function here works on.
ControlModel &windows() { return native_windows(); }

// A label as the user reads it: no mnemonic marks, no trailing colon.
std::string plain_label(const std::string &text) {
    // Drops single mnemonic marks and turns doubled ones into one: "&Port:" gives "Port" and "Cut
    // && paste" gives "Cut & paste".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        out += text[i];
        if (text[i] == '&') ++i;
    }
    // Trailing colons and spaces go first, in any mix, so that the dots of "More... :" are at the
    // end for the next test.
    while (!out.empty() && (out.back() == ':' || out.back() == ' '))
        out.pop_back();
    if (out.size() > 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
    return out;
}

// The kinds of control the operations tell apart; whatever has no case of its own is other.
enum class Kind { edit, button, check, combo, list, tabs, label, other };

// Taken from the control's template. A control without one counts as other, so typing, pressing
// and selecting refuse it, while read_control still shows its text.
Kind kind_of(Window c) {
    const ControlTemplate *t = windows().control_layout(c);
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

// Styles are asked for by their resource names, such as ES_READONLY. A control without a template
// has none.
bool has_style(Window c, const char *flag) {
    const ControlTemplate *t = windows().control_layout(c);
    return t && t->has_style(flag);
}

// The -1 for a control without a template keeps it out of describe_dialogs, which lists only
// positive ids.
int id_of(Window c) {
    const ControlTemplate *t = windows().control_layout(c);
    return t ? t->id : -1;
}

// A page is a dialog whose template is marked as a child. A window without a template counts as a
// dialog of its own, so OK and Cancel can be sent to it.
bool is_page(Window d) {
    const DialogTemplate *t = windows().dialog_template(d);
    return t && t->child;
}

// Leaves out null entries and windows closed since they were announced, keeping the oldest first
// as the backward searches expect.
std::vector<Window> live(const std::vector<void *> &dialogs) {
    std::vector<Window> out;
    for (void *d : dialogs)
        if (d && windows().exists(d)) out.push_back(d);
    return out;
}

// What a control is called: a button's own text, else the label before it.
std::string control_name(Window dialog, Window c) {
    // Check boxes and buttons carry their own caption. Any other control is named only by a label
    // directly before it in dialog order; with something else in between it stays unnamed.
    Kind k = kind_of(c);
    if (k == Kind::button || k == Kind::check) return plain_label(windows().text(c));
    Window before = nullptr;
    for (Window each : windows().controls(dialog)) {
        if (each == c) break;
        before = each;
    }
    if (before && kind_of(before) == Kind::label) return plain_label(windows().text(before));
    return {};
}

// Both handles are kept because the model is asked about a control by its handle but clicks, types
// and selects by dialog and id.
struct Found {
    Window dialog = nullptr;
    Window control = nullptr;
};

std::string describe(const Found &f) {
    std::string name = control_name(f.dialog, f.control);
    return std::to_string(id_of(f.control)) + (name.empty() ? "" : " (" + name + ")");
}

// Searches backwards, so when two open dialogs use the same id the newer one answers. Nothing is
// reported on failure; find_control adds the message where one is wanted.
std::optional<Found> lookup(const std::vector<void *> &dialogs, int id) {
    std::vector<Window> open = live(dialogs);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (Window c = windows().item(*it, id)) return Found{*it, c};
    return std::nullopt;
}

// The control `id` on the newest dialog or page holding it.
std::optional<Found> find_control(const std::vector<void *> &dialogs, int id, Lines &out) {
    if (auto f = lookup(dialogs, id)) return f;
    out.push_back(live(dialogs).empty()
                      ? std::string("no dialog is open")
                      : "no open dialog has a control " + std::to_string(id) + " (see dialogs)");
    return std::nullopt;
}

// Builds the command message a dialog procedure gets on Windows: control id and notification code
// packed into the first parameter, the control's handle in the second.
void notify(const Found &f, int code) {
    windows().deliver(f.dialog, msg::Command, command_wparam(id_of(f.control), code),
                      reinterpret_cast<intptr_t>(f.control));
}

// Refuses what a user could not do to a control: one that is disabled.
bool usable(const Found &f, int id, Lines &out) {
    if (windows().enabled(f.control)) return true;
    out.push_back("control " + std::to_string(id) + " is disabled");
    return false;
}

} // namespace

// The model pumps its windows as a whole, so the list of dialogs is not needed here.
void pump_window_messages(const std::vector<void *> &) { windows().pump(); }

Lines describe_dialogs(const std::vector<void *> &dialogs) {
    Lines out;
    std::vector<Window> open = live(dialogs);
    if (open.empty()) out.push_back("no dialog is open");
    int number = 0;
    for (Window d : open) {
        std::string caption = is_page(d) ? "a page of " : "";
        caption += '"';
        caption += windows().text(is_page(d) ? windows().parent(d) : d);
        caption += '"';
        std::string controls;
        for (Window c : windows().controls(d)) {
            int id = id_of(c);
            // Keeps ids from 1 to 0xFFFE. A label is not listed itself but lends its text to the
            // control after it.
            if (id <= 0 || id >= 0xFFFF || kind_of(c) == Kind::label) continue;
            controls += (controls.empty() ? "" : ", ") + describe({d, c});
        }
        out.push_back("  " + std::to_string(++number) + ". " + caption +
                      (windows().visible(d) ? "" : " (hidden)") +
                      (controls.empty() ? "" : ": " + controls));
    }
    return out;
}

Lines read_control(const std::vector<void *> &dialogs, int id) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f) return out;
    Kind k = kind_of(f->control);
    std::string head = describe(*f);
    // Must precede the line that prints a control's text: for a password only whether there is one
    // is told.
    if (k == Kind::edit && has_style(f->control, "ES_PASSWORD")) {
        out.push_back(head + ": a password field, " +
                      (windows().text(f->control).empty() ? "empty" : "filled"));
        return out;
    }
    if (k == Kind::check) {
        // The box is asked with the same message a program would send on Windows; an answer other
        // than kBstChecked reads as off.
        bool on = windows().send(f->control, msg::GetCheck, 0, 0, true) == kBstChecked;
        out.push_back(head + ": " + (on ? "on" : "off"));
        return out;
    }
    // A combo box passes both this test and the next: its text comes first, then its items. Lists
    // and tabs give a count in place of the text.
    if (k != Kind::list && k != Kind::tabs) out.push_back(head + ": " + windows().text(f->control));
    if (k == Kind::list || k == Kind::tabs || k == Kind::combo) {
        std::vector<std::string> items = windows().items(f->control);
        int selected = windows().selection(f->control);
        if (k != Kind::combo) out.push_back(head + ": " + std::to_string(items.size()) + " items");
        for (size_t i = 0; i < items.size(); ++i)
            out.push_back(std::string(static_cast<int>(i) == selected ? "  * " : "    ") +
                          (k == Kind::tabs ? plain_label(items[i]) : items[i]));
    }
    return out;
}

// A control that is not found counts as not shown, without a message.
bool control_shown(const std::vector<void *> &dialogs, int id) {
    auto f = lookup(dialogs, id);
    return f && windows().shown(f->control);
}

Lines type_text(const std::vector<void *> &dialogs, int id, const std::string &text) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(*f, id, out)) return out;
    Kind k = kind_of(f->control);
    // Recast as other so that the check below refuses it and suggests selecting, since this style
    // of combo box has no field to type in.
    if (k == Kind::combo && has_style(f->control, "CBS_DROPDOWNLIST")) k = Kind::other;
    if (k != Kind::edit && k != Kind::combo) {
        out.push_back("control " + std::to_string(id) + " takes no typing (" +
                      (k == Kind::button || k == Kind::check ? "use dialog click or check"
                                                             : "use dialog select") +
                      ")");
        return out;
    }
    if (k == Kind::edit && has_style(f->control, "ES_READONLY")) {
        out.push_back("control " + std::to_string(id) + " is read-only");
        return out;
    }
    // The text is refused as a whole if it holds anything but digits, so "80a" changes nothing; an
    // empty text is allowed and clears the field.
    if (k == Kind::edit && has_style(f->control, "ES_NUMBER") &&
        text.find_first_not_of("0123456789") != std::string::npos) {
        out.push_back("control " + std::to_string(id) + " takes digits only");
        return out;
    }
    // The text goes in before the change notice, so a dialog that reads the field while handling
    // the notice finds the new value.
    windows().type(f->dialog, id, text);
    // Combo boxes and edit fields announce a change with different codes, and a dialog procedure
    // tells them apart by these.
    notify(*f, k == Kind::combo ? kComboEditChange : kEditChange);
    return read_control(dialogs, id);
}

Lines press_button(const std::vector<void *> &dialogs, int id) {
    Lines out;
    auto f = lookup(dialogs, id);
    // Only for a dialog without such a button: if a control with this id exists, it is pressed or
    // refused like any other.
    if (!f && (id == kIdOk || id == kIdCancel)) {
        // Enter or Escape on the newest dialog that is not a page.
        std::vector<Window> open = live(dialogs);
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (!is_page(*it)) {
                // Carries a click code but no control handle, as there is no button behind it.
                windows().deliver(*it, msg::Command, command_wparam(id, kBnClicked), 0);
                out.push_back(id == kIdOk ? "pressed OK" : "pressed Cancel");
                return out;
            }
    }
    if (!f) {
        find_control(dialogs, id, out);
        return out;
    }
    if (!usable(*f, id, out)) return out;
    Kind k = kind_of(f->control);
    if (k == Kind::check) {
        bool on = windows().send(f->control, msg::GetCheck, 0, 0, true) == kBstChecked;
        // Hands over the opposite of the present state, so pressing a checked box clears it and
        // the answer is its new state.
        return set_checked(dialogs, id, !on);
    }
    if (k != Kind::button) {
        out.push_back("control " + std::to_string(id) + " is not a button");
        return out;
    }
    // The line is made first because the dialog may close during the click, and the control could
    // then no longer be described.
    out.push_back("pressed " + describe(*f));
    windows().click(f->dialog, id);
    return out;
}

// Clicks only when the state differs: asking for on when the box is off gives one click, asking
// again gives none, and the dialog then hears nothing.
Lines set_checked(const std::vector<void *> &dialogs, int id, bool on) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(*f, id, out)) return out;
    if (kind_of(f->control) != Kind::check) {
        out.push_back("control " + std::to_string(id) + " is not a check box");
        return out;
    }
    bool was = windows().send(f->control, msg::GetCheck, 0, 0, true) == kBstChecked;
    // A click toggles the box and tells its dialog.
    if (was != on) windows().click(f->dialog, id);
    return read_control(dialogs, id);
}

Lines select_item(const std::vector<void *> &dialogs, int id, const std::string &item) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(*f, id, out)) return out;
    Kind k = kind_of(f->control);
    if (k != Kind::list && k != Kind::combo && k != Kind::tabs) {
        out.push_back("control " + std::to_string(id) + " has no items to select");
        return out;
    }
    std::vector<std::string> items = windows().items(f->control);
    std::string wanted = plain_label(item);
    int index = -1;
    // Both sides are reduced to plain labels, so "mail" finds an item "&Mail:". The first match
    // ends the search.
    for (size_t i = 0; i < items.size() && index < 0; ++i)
        if (equal_ignoring_case(plain_label(items[i]), wanted)) index = static_cast<int>(i);
    // A number counts from 1 and is used only when no item has that text: with three items "3"
    // gives index 2, while "0" and "4" are refused. The limit of five digits keeps std::stoi from
    // overflowing.
    if (index < 0 && !item.empty() && item.find_first_not_of("0123456789") == std::string::npos &&
        item.size() < 6) {
        int n = std::stoi(item);
        if (n >= 1 && n <= static_cast<int>(items.size())) index = n - 1;
    }
    if (index < 0) {
        out.push_back("control " + std::to_string(id) + " has no item " + item);
        return out;
    }
    // The model has separate actions for changing a tab and for choosing a list or combo box item;
    // both get the index counted from 0.
    if (k == Kind::tabs)
        windows().select_tab(f->dialog, id, index);
    else
        windows().select_item(f->dialog, id, index);
    return read_control(dialogs, id);
}

} // namespace gw::gwhost
