/*
 * Lets a caller list, read and operate the controls of open dialogs by number, and answers in
 * lines of text. An operation drops the handles that no longer exist, searches the rest from the
 * newest back, refuses a disabled control or one of the wrong kind, and only then acts through the
 * windows:: calls. Typing, checking and selecting finish with read_control, which looks the
 * control up afresh, so the answer shows what the dialog made of the action. Refusals come back as
 * lines too, and no state is kept here between calls.
 */
#include "host/dialog_driver.h"

#include <optional>

#include "host/window_access.h"

namespace gw::gwhost {

namespace {

using Lines = std::vector<std::string>;
using windows::Handle;
using windows::Kind;
using windows::Style;

// Control ids that press_button also accepts when no open dialog has such a control.
constexpr int kOk = 1, kCancel = 2;

// A label as the user reads it: no mnemonic marks, no trailing colon.
std::string plain_label(const std::string &text) {
    // "&Save as..." becomes "Save as" and "R&&D:" becomes "R&D": a single mark is dropped, a
    // doubled one stands for one real ampersand, and a mark at the very end is kept.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        out += text[i];
        if (text[i] == '&') ++i;
    }
    while (!out.empty() && (out.back() == ':' || out.back() == ' '))
        out.pop_back();
    // Runs after the colons and spaces are gone, so "Open...:" also loses its dots. A label that
    // is nothing but "..." stays as it is.
    if (out.size() > 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
    return out;
}

// Announced windows may have closed since, so null and dead handles are left out. The order is
// kept, which lets callers walk backwards to get the newest first.
std::vector<Handle> live(const std::vector<void *> &dialogs) {
    std::vector<Handle> out;
    for (void *d : dialogs)
        if (d && windows::exists(d)) out.push_back(d);
    return out;
}

// A control together with the dialog it was found on, since clicking, typing and choosing need
// both handles.
struct Found {
    Handle dialog = nullptr;
    Handle control = nullptr;
};

// What a control is called: a button's own text, else the label before it.
std::string control_name(const Found &f) {
    // Relies on the order of controls in the dialog: only the one directly before f.control can
    // name it. An edit field after the label "Server:" is called "Server"; one after another edit
    // field has no name.
    Kind k = windows::kind_of(f.control);
    if (k == Kind::button || k == Kind::check) return plain_label(windows::text(f.control));
    Handle before = nullptr;
    for (Handle each : windows::controls(f.dialog)) {
        if (each == f.control) break;
        before = each;
    }
    if (before && windows::kind_of(before) == Kind::label)
        return plain_label(windows::text(before));
    return {};
}

// Gives "12 (Server)", or just "12" for a control without a name.
std::string describe(const Found &f) {
    std::string name = control_name(f);
    return std::to_string(windows::control_id(f.control)) + (name.empty() ? "" : " (" + name + ")");
}

// Adds no message when nothing is found, for callers to whom a missing control is not yet an
// error: control_shown and press_button.
std::optional<Found> lookup(const std::vector<void *> &dialogs, int id) {
    std::vector<Handle> open = live(dialogs);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (Handle c = windows::item(*it, id)) return Found{*it, c};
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

// A tab's items are labels; a list's are shown as they are.
std::vector<std::string> items_of(Handle control, Kind k, int &selected) {
    // Callers start selected at -1, which matches no index and so marks no item.
    std::vector<std::string> items = windows::items(control, selected);
    if (k == Kind::tabs)
        for (std::string &item : items)
            item = plain_label(item);
    return items;
}

// Refuses what a user could not do to a control: one that is disabled.
bool usable(const Found &f, int id, Lines &out) {
    if (windows::enabled(f.control)) return true;
    out.push_back("control " + std::to_string(id) + " is disabled");
    return false;
}

} // namespace

void pump_window_messages(const std::vector<void *> &dialogs) { windows::pump(live(dialogs)); }

Lines describe_dialogs(const std::vector<void *> &dialogs) {
    Lines out;
    std::vector<Handle> open = live(dialogs);
    if (open.empty()) out.push_back("no dialog is open");
    int number = 0;
    for (Handle d : open) {
        // A page is listed under the caption of its parent dialog, as "a page of" that dialog.
        const bool page = windows::is_page(d);
        std::string caption = page ? "a page of " : "";
        caption += '"';
        caption += windows::text(page ? windows::parent(d) : d);
        caption += '"';
        std::string controls;
        for (Handle c : windows::controls(d)) {
            int id = windows::control_id(c);
            // Lists ids from 1 to 0xFFFE only. Labels are skipped because they already appear as
            // the names of the controls that follow them.
            if (id <= 0 || id >= 0xFFFF || windows::kind_of(c) == Kind::label) continue;
            controls += (controls.empty() ? "" : ", ") + describe({d, c});
        }
        out.push_back("  " + std::to_string(++number) + ". " + caption +
                      (windows::visible(d) ? "" : " (hidden)") +
                      (controls.empty() ? "" : ": " + controls));
    }
    return out;
}

Lines read_control(const std::vector<void *> &dialogs, int id) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f) return out;
    Kind k = windows::kind_of(f->control);
    std::string head = describe(*f);
    // Comes before the general text line so that a password is reported only as empty or filled.
    if (k == Kind::edit && windows::has_style(f->control, Style::password)) {
        out.push_back(head + ": a password field, " +
                      (windows::text(f->control).empty() ? "empty" : "filled"));
        return out;
    }
    if (k == Kind::check) {
        out.push_back(head + ": " + (windows::checked(f->control) ? "on" : "off"));
        return out;
    }
    // Lists and tabs start with an item count instead of a text. A combo box shows its current
    // text first and then its items, without a count.
    if (k != Kind::list && k != Kind::tabs) out.push_back(head + ": " + windows::text(f->control));
    if (k == Kind::list || k == Kind::tabs || k == Kind::combo) {
        int selected = -1;
        std::vector<std::string> items = items_of(f->control, k, selected);
        if (k != Kind::combo) out.push_back(head + ": " + std::to_string(items.size()) + " items");
        for (size_t i = 0; i < items.size(); ++i)
            out.push_back(std::string(static_cast<int>(i) == selected ? "  * " : "    ") +
                          items[i]);
    }
    return out;
}

bool control_shown(const std::vector<void *> &dialogs, int id) {
    auto f = lookup(dialogs, id);
    return f && windows::shown(f->control);
}

Lines type_text(const std::vector<void *> &dialogs, int id, const std::string &text) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(*f, id, out)) return out;
    Kind k = windows::kind_of(f->control);
    // A drop-down list has no edit part, so it is treated as a control that takes no typing and
    // the answer points to selecting instead.
    if (k == Kind::combo && windows::has_style(f->control, Style::drop_down_list)) k = Kind::other;
    if (k != Kind::edit && k != Kind::combo) {
        out.push_back("control " + std::to_string(id) + " takes no typing (" +
                      (k == Kind::button || k == Kind::check ? "use dialog click or check"
                                                             : "use dialog select") +
                      ")");
        return out;
    }
    if (k == Kind::edit && windows::has_style(f->control, Style::read_only)) {
        out.push_back("control " + std::to_string(id) + " is read-only");
        return out;
    }
    // One wrong character refuses the whole text: "12a" types nothing. An empty text passes, so
    // the field can still be cleared.
    if (k == Kind::edit && windows::has_style(f->control, Style::digits_only) &&
        text.find_first_not_of("0123456789") != std::string::npos) {
        out.push_back("control " + std::to_string(id) + " takes digits only");
        return out;
    }
    windows::type(f->dialog, f->control, text);
    return read_control(dialogs, id);
}

Lines press_button(const std::vector<void *> &dialogs, int id) {
    Lines out;
    auto f = lookup(dialogs, id);
    // Reached only when no dialog has a control with this id. A dialog's own OK button that is
    // disabled is therefore refused further down, not bypassed here.
    if (!f && (id == kOk || id == kCancel)) {
        // Enter or Escape on the newest dialog that is not a page.
        std::vector<Handle> open = live(dialogs);
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (!windows::is_page(*it)) {
                windows::command(*it, id);
                out.push_back(id == kOk ? "pressed OK" : "pressed Cancel");
                return out;
            }
    }
    // Also reached for OK or Cancel when only pages are open. find_control is called just for the
    // message it adds.
    if (!f) {
        find_control(dialogs, id, out);
        return out;
    }
    if (!usable(*f, id, out)) return out;
    Kind k = windows::kind_of(f->control);
    if (k == Kind::check) return set_checked(dialogs, id, !windows::checked(f->control));
    if (k != Kind::button) {
        out.push_back("control " + std::to_string(id) + " is not a button");
        return out;
    }
    // Described before the click, because the click may close the dialog and take the control's
    // text with it.
    out.push_back("pressed " + describe(*f));
    windows::click(f->dialog, f->control);
    return out;
}

// Sets a state rather than toggling: a box already as wanted gets no click, so its dialog is told
// nothing and the state is just reported.
Lines set_checked(const std::vector<void *> &dialogs, int id, bool on) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(*f, id, out)) return out;
    if (windows::kind_of(f->control) != Kind::check) {
        out.push_back("control " + std::to_string(id) + " is not a check box");
        return out;
    }
    // A click toggles the box and tells its dialog.
    if (windows::checked(f->control) != on) windows::click(f->dialog, f->control);
    return read_control(dialogs, id);
}

Lines select_item(const std::vector<void *> &dialogs, int id, const std::string &item) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(*f, id, out)) return out;
    Kind k = windows::kind_of(f->control);
    if (k != Kind::list && k != Kind::combo && k != Kind::tabs) {
        out.push_back("control " + std::to_string(id) + " has no items to select");
        return out;
    }
    int selected = -1;
    std::vector<std::string> items = items_of(f->control, k, selected);
    std::string wanted = plain_label(item);
    int index = -1;
    // Stops at the first match, so of two items with the same text the upper one is chosen.
    for (size_t i = 0; i < items.size() && index < 0; ++i)
        if (windows::same_words(items[i], wanted)) index = static_cast<int>(i);
    // Tried only after the text, so an item that reads "3" wins over the third item. "2" gives
    // index 1 and "0" is refused; at most five digits are accepted, which keeps std::stoi within
    // range.
    if (index < 0 && !item.empty() && item.find_first_not_of("0123456789") == std::string::npos &&
        item.size() < 6) {
        int n = std::stoi(item);
        if (n >= 1 && n <= static_cast<int>(items.size())) index = n - 1;
    }
    if (index < 0) {
        out.push_back("control " + std::to_string(id) + " has no item " + item);
        return out;
    }
    windows::choose(f->dialog, f->control, index);
    return read_control(dialogs, id);
}

} // namespace gw::gwhost
