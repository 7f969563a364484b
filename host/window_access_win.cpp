// The plug-in's real dialogs, reached the way any Windows program can: the
// system's own calls on the window handles the plug-in announced.
#include <windows.h>

#include <commctrl.h>

#include "host/window_access.h"

namespace gw::gwhost::windows {

namespace {

HWND hwnd(Handle window) { return static_cast<HWND>(window); }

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

bool same_class(const std::wstring &a, const wchar_t *b) {
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b, -1) == CSTR_EQUAL;
}

LONG style_of(Handle window) { return GetWindowLongW(hwnd(window), GWL_STYLE); }

// Tells the control's dialog what happened to it.
void notify(Handle control, WORD code) {
    HWND c = hwnd(control);
    SendMessageW(GetParent(c), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(c)), code),
                 reinterpret_cast<LPARAM>(c));
}

} // namespace

bool exists(Handle window) { return window && IsWindow(hwnd(window)); }
bool is_page(Handle dialog) { return (style_of(dialog) & WS_CHILD) != 0; }
Handle parent(Handle window) { return GetParent(hwnd(window)); }

std::vector<Handle> controls(Handle dialog) {
    std::vector<Handle> out;
    for (HWND c = GetWindow(hwnd(dialog), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    return out;
}

Handle item(Handle dialog, int id) { return GetDlgItem(hwnd(dialog), id); }
int control_id(Handle control) { return GetDlgCtrlID(hwnd(control)); }

Kind kind_of(Handle control) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd(control), name, 64);
    std::wstring cls = name;
    if (same_class(cls, L"Edit")) return Kind::edit;
    if (same_class(cls, L"ComboBox")) return Kind::combo;
    if (same_class(cls, L"ListBox")) return Kind::list;
    if (same_class(cls, WC_TABCONTROLW)) return Kind::tabs;
    if (same_class(cls, L"Static")) return Kind::label;
    if (same_class(cls, L"Button")) {
        switch (style_of(control) & BS_TYPEMASK) {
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

bool has_style(Handle control, Style style) {
    LONG s = style_of(control);
    switch (style) {
    case Style::password:
        return (s & ES_PASSWORD) != 0;
    case Style::read_only:
        return (s & ES_READONLY) != 0;
    case Style::digits_only:
        return (s & ES_NUMBER) != 0;
    case Style::drop_down_list:
        return (s & 3) == CBS_DROPDOWNLIST;
    }
    return false;
}

std::string text(Handle window) {
    int n = GetWindowTextLengthW(hwnd(window));
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n) + 1, L'\0');
    out.resize(static_cast<size_t>(GetWindowTextW(hwnd(window), out.data(), n + 1)));
    return utf8(out);
}

bool enabled(Handle control) { return IsWindowEnabled(hwnd(control)) != FALSE; }
bool shown(Handle window) { return (style_of(window) & WS_VISIBLE) != 0; }
bool visible(Handle dialog) { return IsWindowVisible(hwnd(dialog)) != FALSE; }

bool checked(Handle control) {
    return SendMessageW(hwnd(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> items(Handle control, int &selected) {
    HWND c = hwnd(control);
    std::vector<std::string> out;
    selected = -1;
    Kind k = kind_of(control);
    if (k == Kind::tabs) {
        int n = static_cast<int>(SendMessageW(c, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t buf[256] = {};
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = buf;
            tab.cchTextMax = 256;
            SendMessageW(c, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
            out.push_back(utf8(tab.pszText ? tab.pszText : L""));
        }
        selected = static_cast<int>(SendMessageW(c, TCM_GETCURSEL, 0, 0));
        return out;
    }
    if (k != Kind::combo && k != Kind::list) return out;
    const bool combo = k == Kind::combo;
    int n = static_cast<int>(SendMessageW(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        auto len = SendMessageW(c, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
        std::wstring text(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
        auto got = SendMessageW(c, combo ? CB_GETLBTEXT : LB_GETTEXT, i,
                                reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(got > 0 ? got : 0));
        out.push_back(utf8(text));
    }
    selected = static_cast<int>(SendMessageW(c, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    return out;
}

bool same_words(const std::string &a, const std::string &b) {
    std::wstring wa = wide(a), wb = wide(b);
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, wa.data(), static_cast<int>(wa.size()),
                          wb.data(), static_cast<int>(wb.size())) == CSTR_EQUAL;
}

void type(Handle, Handle control, const std::string &text) {
    SetWindowTextW(hwnd(control), wide(text).c_str());
    // An edit field tells its dialog of the change itself; a combo box's
    // edit part does not when its text is set.
    if (kind_of(control) == Kind::combo) notify(control, CBN_EDITCHANGE);
}

void click(Handle, Handle control) {
    if (kind_of(control) == Kind::check)
        SendMessageW(hwnd(control), BM_SETCHECK, checked(control) ? BST_UNCHECKED : BST_CHECKED, 0);
    notify(control, BN_CLICKED);
}

void choose(Handle, Handle control, int index) {
    HWND c = hwnd(control);
    Kind k = kind_of(control);
    if (k == Kind::tabs) {
        // A program selecting a tab is not told of it; the dialog learns of
        // the change the way a click on the tab tells it.
        NMHDR header{};
        header.hwndFrom = c;
        header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(c));
        header.code = TCN_SELCHANGING;
        HWND dialog = GetParent(c);
        SendMessageW(dialog, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        SendMessageW(c, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        header.code = TCN_SELCHANGE;
        SendMessageW(dialog, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    } else if (k == Kind::combo) {
        SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        notify(control, CBN_SELCHANGE);
    } else {
        if (style_of(control) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            SendMessageW(c, LB_SETSEL, FALSE, -1);
            SendMessageW(c, LB_SETSEL, TRUE, index);
        } else {
            SendMessageW(c, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        notify(control, LBN_SELCHANGE);
    }
}

void command(Handle dialog, int id) {
    SendMessageW(hwnd(dialog), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void pump(const std::vector<Handle> &dialogs) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        bool handled = false;
        for (Handle d : dialogs)
            if (!is_page(d) && IsWindow(hwnd(d)) && IsDialogMessageW(hwnd(d), &m)) {
                handled = true;
                break;
            }
        if (!handled) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
}

} // namespace gw::gwhost::windows
