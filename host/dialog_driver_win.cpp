/*
 * Operates open Win32 dialogs by control id, doing by message what a user does by hand, and
 * answers in lines of text. Callers pass window handles with the newest last; live drops the dead
 * ones and find_control searches from the newest back. An action then checks that the control is
 * enabled, sorts it by window class into a Kind, changes it and sends its parent the notification
 * a user's action would have caused. Typing, checking and selecting end by reading the control
 * again, so the reply shows what the dialog made of the change.
 */
#include <windows.h>

#include <commctrl.h>

#include <cwctype>
#include <optional>

#include "host/dialog_driver.h"

namespace gw::gwhost {

namespace {

using Lines = std::vector<std::string>;

// The first call measures, the second fills. The empty string returns early because the API
// rejects a length of zero, and a failed measurement gives an empty string.
std::string utf8(const std::wstring &w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string &s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::wstring window_text(HWND w) {
    int n = GetWindowTextLengthW(w);
    if (n <= 0) return {};
    // One element more than the length, for the terminator. The reported length may exceed the
    // text, so the string is then cut to the count actually copied.
    std::wstring out(static_cast<size_t>(n) + 1, L'\0');
    out.resize(static_cast<size_t>(GetWindowTextW(w, out.data(), n + 1)));
    return out;
}

// A label as the user reads it: no mnemonic marks, no trailing colon.
std::wstring plain_label(std::wstring text) {
    // Example: "&Save && exit:" gives "Save & exit". The first & marks the S and is dropped, the
    // pair is kept as one &, and the colon is trimmed after the loop. An & at the very end marks
    // nothing and stays.
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size() && text[i + 1] != L'&') continue;
        out += text[i];
        if (text[i] == L'&') ++i;
    }
    while (!out.empty() && (out.back() == L':' || out.back() == L' '))
        out.pop_back();
    if (out.size() > 3 && out.compare(out.size() - 3, 3, L"...") == 0) out.resize(out.size() - 3);
    return out;
}

bool same_words(const std::wstring &a, const std::wstring &b) {
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

enum class Kind { edit, button, check, combo, list, tabs, label, other };

// Window class names are case-insensitive, hence same_words. Check boxes and push buttons share
// the class Button and differ only in the type bits of the style; radio buttons and group boxes
// end as other, which the actions refuse.
Kind kind_of(HWND c) {
    wchar_t name[64] = {};
    GetClassNameW(c, name, 64);
    std::wstring cls = name;
    LONG style = GetWindowLongW(c, GWL_STYLE);
    if (same_words(cls, L"Edit")) return Kind::edit;
    if (same_words(cls, L"ComboBox")) return Kind::combo;
    if (same_words(cls, L"ListBox")) return Kind::list;
    if (same_words(cls, WC_TABCONTROLW)) return Kind::tabs;
    if (same_words(cls, L"Static")) return Kind::label;
    if (same_words(cls, L"Button")) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return Kind::check;
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return Kind::button;
        default:
            return Kind::other;
        }
    }
    return Kind::other;
}

// A page is a child window of the dialog that holds it, while a dialog of its own lacks WS_CHILD.
bool is_page(HWND w) { return (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) != 0; }

// Keeps the order of the input, on which the newest-first searches rely. A handle may outlive its
// window, so each request filters the list anew.
std::vector<HWND> live(const std::vector<void *> &dialogs) {
    std::vector<HWND> out;
    for (void *d : dialogs)
        if (d && IsWindow(static_cast<HWND>(d))) out.push_back(static_cast<HWND>(d));
    return out;
}

// What a control is called: a button's own text, else the label before it.
std::wstring control_name(HWND c) {
    Kind k = kind_of(c);
    if (k == Kind::button || k == Kind::check) return plain_label(window_text(c));
    // The previous sibling in z-order, which for controls made from a dialog template follows the
    // template's order. If it is not a label, the name stays empty and describe prints the bare
    // id.
    HWND before = GetWindow(c, GW_HWNDPREV);
    if (before && kind_of(before) == Kind::label) return plain_label(window_text(before));
    return {};
}

std::string describe(int id, HWND c) {
    std::string name = utf8(control_name(c));
    return std::to_string(id) + (name.empty() ? "" : " (" + name + ")");
}

struct Found {
    HWND dialog = nullptr;
    HWND control = nullptr;
};

// The control `id` on the newest dialog or page holding it.
std::optional<Found> find_control(const std::vector<void *> &dialogs, int id, Lines &out) {
    // GetDlgItem looks only at direct children, so a page must be in the list itself for its
    // controls to be found. On failure the reason is in out, which callers return as it is.
    std::vector<HWND> open = live(dialogs);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (HWND c = GetDlgItem(*it, id)) return Found{*it, c};
    out.push_back(open.empty()
                      ? std::string("no dialog is open")
                      : "no open dialog has a control " + std::to_string(id) + " (see dialogs)");
    return std::nullopt;
}

// Sends to the direct parent, which is the page when the control sits on one. The id fills the low
// word and the code the high word: id 1005 with LBN_SELCHANGE, 1, gives 0x000103ED. The call
// returns after the dialog procedure has run, so the control may be gone by then.
void notify(HWND control, WORD code) {
    SendMessageW(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

std::vector<std::wstring> items_of(HWND c, Kind k, int &selected) {
    std::vector<std::wstring> items;
    selected = -1;
    if (k == Kind::tabs) {
        int n = static_cast<int>(SendMessageW(c, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t buf[256] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = buf;
            item.cchTextMax = 256;
            SendMessageW(c, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            // A tab control may point pszText at its own storage instead of filling buf, so the
            // text is read through the pointer.
            items.push_back(plain_label(item.pszText ? item.pszText : L""));
        }
        selected = static_cast<int>(SendMessageW(c, TCM_GETCURSEL, 0, 0));
        return items;
    }
    const bool combo = k == Kind::combo;
    int n = static_cast<int>(SendMessageW(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        auto len = SendMessageW(c, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
        std::wstring text(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
        auto got = SendMessageW(c, combo ? CB_GETLBTEXT : LB_GETTEXT, i,
                                reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(got > 0 ? got : 0));
        items.push_back(text);
    }
    selected = static_cast<int>(SendMessageW(c, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    return items;
}

// Refuses what a user could not do to a control: one that is disabled.
bool usable(HWND c, int id, Lines &out) {
    if (IsWindowEnabled(c)) return true;
    out.push_back("control " + std::to_string(id) + " is disabled");
    return false;
}

} // namespace

void pump_window_messages(const std::vector<void *> &dialogs) {
    // The list is taken once, but handling a message can close a dialog, so IsWindow is tested
    // again before each use. PeekMessageW does not wait; an empty queue ends the loop.
    std::vector<HWND> open = live(dialogs);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        bool handled = false;
        for (HWND d : open)
            if (!is_page(d) && IsWindow(d) && IsDialogMessageW(d, &m)) {
                // IsDialogMessageW has already dispatched what it accepts, such as Tab or Enter;
                // dispatching it again would deliver it twice.
                handled = true;
                break;
            }
        if (!handled) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
}

Lines describe_dialogs(const std::vector<void *> &dialogs) {
    Lines out;
    std::vector<HWND> open = live(dialogs);
    if (open.empty()) out.push_back("no dialog is open");
    int number = 0;
    for (HWND d : open) {
        std::string caption = utf8(window_text(d));
        if (is_page(d)) {
            std::string owner = utf8(window_text(GetParent(d)));
            caption = "a page of \"" + owner + "\"";
        } else {
            caption = "\"" + caption + "\"";
        }
        std::string controls;
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            int id = GetDlgCtrlID(c);
            // Controls given no id of their own share 0, -1 or 0xFFFF, so such an id could not
            // pick out one of them.
            if (id <= 0 || id >= 0xFFFF || kind_of(c) == Kind::label) continue;
            controls += (controls.empty() ? "" : ", ") + describe(id, c);
        }
        out.push_back("  " + std::to_string(++number) + ". " + caption +
                      (IsWindowVisible(d) ? "" : " (hidden)") +
                      (controls.empty() ? "" : ": " + controls));
    }
    return out;
}

Lines read_control(const std::vector<void *> &dialogs, int id) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f) return out;
    Kind k = kind_of(f->control);
    std::string head = describe(id, f->control);
    // The text of a password field is not fetched; its length alone tells filled from empty.
    if (k == Kind::edit && (GetWindowLongW(f->control, GWL_STYLE) & ES_PASSWORD)) {
        int n = GetWindowTextLengthW(f->control);
        out.push_back(head + ": a password field, " + (n > 0 ? "filled" : "empty"));
        return out;
    }
    if (k == Kind::check) {
        LRESULT state = SendMessageW(f->control, BM_GETCHECK, 0, 0);
        out.push_back(head + ": " + (state == BST_CHECKED ? "on" : "off"));
        return out;
    }
    if (k != Kind::list && k != Kind::tabs)
        out.push_back(head + ": " + utf8(window_text(f->control)));
    if (k == Kind::list || k == Kind::tabs || k == Kind::combo) {
        int selected = -1;
        auto items = items_of(f->control, k, selected);
        if (k != Kind::combo) out.push_back(head + ": " + std::to_string(items.size()) + " items");
        for (size_t i = 0; i < items.size(); ++i)
            out.push_back(std::string(static_cast<int>(i) == selected ? "  * " : "    ") +
                          utf8(items[i]));
    }
    return out;
}

bool control_shown(const std::vector<void *> &dialogs, int id) {
    Lines ignored;
    auto f = find_control(dialogs, id, ignored);
    // Tests the control's own WS_VISIBLE bit, unlike IsWindowVisible, which also needs the parents
    // visible. A control on a hidden page still counts as shown; one that is not found does not.
    return f && (GetWindowLongW(f->control, GWL_STYLE) & WS_VISIBLE);
}

Lines type_text(const std::vector<void *> &dialogs, int id, const std::string &text) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(f->control, id, out)) return out;
    Kind k = kind_of(f->control);
    LONG style = GetWindowLongW(f->control, GWL_STYLE);
    // The low two bits hold the combo type. CBS_DROPDOWN, 2, has an edit box; CBS_DROPDOWNLIST, 3,
    // has none and is refused.
    if (k == Kind::combo && (style & 3) == CBS_DROPDOWNLIST) k = Kind::other;
    if (k != Kind::edit && k != Kind::combo) {
        out.push_back("control " + std::to_string(id) + " takes no typing (" +
                      (k == Kind::button || k == Kind::check ? "use dialog click or check"
                                                             : "use dialog select") +
                      ")");
        return out;
    }
    // SetWindowTextW ignores ES_READONLY and ES_NUMBER, which restrict only what a user types, so
    // both limits are enforced here before the text is set.
    if (k == Kind::edit && (style & ES_READONLY)) {
        out.push_back("control " + std::to_string(id) + " is read-only");
        return out;
    }
    if (k == Kind::edit && (style & ES_NUMBER) &&
        text.find_first_not_of("0123456789") != std::string::npos) {
        out.push_back("control " + std::to_string(id) + " takes digits only");
        return out;
    }
    std::wstring w = wide(text);
    SetWindowTextW(f->control, w.c_str());
    if (k == Kind::combo) notify(f->control, CBN_EDITCHANGE);
    return read_control(dialogs, id);
}

Lines press_button(const std::vector<void *> &dialogs, int id) {
    Lines out;
    std::vector<HWND> open = live(dialogs);
    std::optional<Found> f;
    for (auto it = open.rbegin(); it != open.rend() && !f; ++it)
        if (HWND c = GetDlgItem(*it, id)) f = Found{*it, c};
    if (!f && (id == IDOK || id == IDCANCEL)) {
        // Enter or Escape on the newest dialog that is not a page.
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (!is_page(*it)) {
                // IsDialogMessageW sends this command on Enter or Escape even when the dialog has
                // no such button, so no control handle is needed.
                SendMessageW(*it, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                out.push_back(id == IDOK ? "pressed OK" : "pressed Cancel");
                return out;
            }
    }
    if (!f) {
        find_control(dialogs, id, out);
        return out;
    }
    if (!usable(f->control, id, out)) return out;
    Kind k = kind_of(f->control);
    if (k == Kind::check) {
        LRESULT state = SendMessageW(f->control, BM_GETCHECK, 0, 0);
        return set_checked(dialogs, id, state != BST_CHECKED);
    }
    if (k != Kind::button) {
        out.push_back("control " + std::to_string(id) + " is not a button");
        return out;
    }
    // The line is built before the click, because the click may close the dialog and destroy the
    // control it names.
    out.push_back("pressed " + describe(id, f->control));
    notify(f->control, BN_CLICKED);
    return out;
}

Lines set_checked(const std::vector<void *> &dialogs, int id, bool on) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(f->control, id, out)) return out;
    if (kind_of(f->control) != Kind::check) {
        out.push_back("control " + std::to_string(id) + " is not a check box");
        return out;
    }
    bool was = SendMessageW(f->control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // BM_SETCHECK sends no notification, so BN_CLICKED follows, second, for the handler to read
    // the new state. A box already in the wanted state gets neither.
    if (was != on) {
        SendMessageW(f->control, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        notify(f->control, BN_CLICKED);
    }
    return read_control(dialogs, id);
}

Lines select_item(const std::vector<void *> &dialogs, int id, const std::string &item) {
    Lines out;
    auto f = find_control(dialogs, id, out);
    if (!f || !usable(f->control, id, out)) return out;
    Kind k = kind_of(f->control);
    if (k != Kind::list && k != Kind::combo && k != Kind::tabs) {
        out.push_back("control " + std::to_string(id) + " has no items to select");
        return out;
    }
    int selected = -1;
    auto items = items_of(f->control, k, selected);
    std::wstring wanted = plain_label(wide(item));
    int index = -1;
    for (size_t i = 0; i < items.size() && index < 0; ++i)
        if (same_words(items[i], wanted)) index = static_cast<int>(i);
    // A name match wins; only then is the text taken as a position counted from 1, so "2" gives
    // index 1 unless an item is called "2". Fewer than six digits, at most 99999, keep std::stoi
    // in range.
    if (index < 0 && !item.empty() && item.find_first_not_of("0123456789") == std::string::npos &&
        item.size() < 6) {
        int n = std::stoi(item);
        if (n >= 1 && n <= static_cast<int>(items.size())) index = n - 1;
    }
    if (index < 0) {
        out.push_back("control " + std::to_string(id) + " has no item " + item);
        return out;
    }
    if (k == Kind::tabs) {
        // A program selecting a tab is not told of it; the dialog learns of
        // the change the way a click on the tab tells it.
        NMHDR header{};
        header.hwndFrom = f->control;
        header.idFrom = static_cast<UINT_PTR>(id);
        header.code = TCN_SELCHANGING;
        HWND parent = GetParent(f->control);
        SendMessageW(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
        SendMessageW(f->control, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        header.code = TCN_SELCHANGE;
        SendMessageW(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
    } else if (k == Kind::combo) {
        SendMessageW(f->control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        notify(f->control, CBN_SELCHANGE);
    } else {
        LONG style = GetWindowLongW(f->control, GWL_STYLE);
        // LB_SETCURSEL works only on single-selection boxes. With multiple selection, index -1
        // first clears all items, so that the chosen one ends up selected alone.
        if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            SendMessageW(f->control, LB_SETSEL, FALSE, -1);
            SendMessageW(f->control, LB_SETSEL, TRUE, index);
        } else {
            SendMessageW(f->control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        notify(f->control, LBN_SELCHANGE);
    }
    return read_control(dialogs, id);
}

} // namespace gw::gwhost
