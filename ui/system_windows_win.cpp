// The window system on Windows: each call of the table is the Win32 call of
// the same meaning. Dialog procedures of the plug-in are called through one
// thunk that keeps the procedure in a window property.
#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include "platform/platform.h"
#include "ui/system_windows.h"

namespace gw {

namespace {

// The property ties a dialog to its procedure: `thunk` sets it at WM_INITDIALOG, reads it for
// later messages and removes it at WM_NCDESTROY.
const wchar_t kProcProperty[] = L"gwmessenger.proc";

// Lives on the stack of `create_dialog`. That is long enough because WM_INITDIALOG is sent before
// the creating call returns, but the address must not be kept after that message.
struct Boot {
    DialogProcFn proc;
    intptr_t init;
};

HWND hwnd(Window w) { return static_cast<HWND>(w); }

INT_PTR CALLBACK thunk(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        const auto *boot = reinterpret_cast<const Boot *>(lparam);
        // The property is set before the procedure runs, so that messages caused by its own
        // initialisation already find it.
        SetPropW(dialog, kProcProperty, reinterpret_cast<HANDLE>(boot->proc));
        return boot->proc(dialog, message, wparam, boot->init);
    }
    auto proc = reinterpret_cast<DialogProcFn>(GetPropW(dialog, kProcProperty));
    // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG. No procedure is known yet,
    // so they are left to the default processing.
    if (!proc) return FALSE;
    INT_PTR result = proc(dialog, message, wparam, lparam);
    // WM_NCDESTROY is the last message a window gets, so the property goes only after the
    // procedure has seen it; removed at WM_DESTROY, it would cut the procedure off too early.
    if (message == WM_NCDESTROY) RemovePropW(dialog, kProcProperty);
    return result;
}

class Win32Windows final : public WindowApi {
  public:
    Window create_dialog(void *resources, int template_id, Window parent, DialogProcFn proc,
                         intptr_t init, bool wide) override {
        if (!resources) return nullptr;
        // The procedure and its start value travel together, since the creating call has room for
        // a single parameter. `thunk` unpacks them and passes on just `init`.
        Boot boot{proc, init};
        auto module = static_cast<HINSTANCE>(resources);
        if (wide)
            return CreateDialogParamW(module, MAKEINTRESOURCEW(template_id), hwnd(parent), &thunk,
                                      reinterpret_cast<LPARAM>(&boot));
        return CreateDialogParamA(module, MAKEINTRESOURCEA(template_id), hwnd(parent), &thunk,
                                  reinterpret_cast<LPARAM>(&boot));
    }
    void destroy(Window w) override { DestroyWindow(hwnd(w)); }
    bool exists(Window w) override { return w && IsWindow(hwnd(w)); }
    Window item(Window dialog, int id) override { return GetDlgItem(hwnd(dialog), id); }
    Window parent(Window w) override { return GetParent(hwnd(w)); }
    // The capacity counts the closing zero, so a buffer of 50 takes at most 49 characters of text;
    // longer text is cut.
    int get_text(Window w, char *buffer, int capacity) override {
        return GetWindowTextA(hwnd(w), buffer, capacity);
    }
    int get_text(Window w, char16_t *buffer, int capacity) override {
        // The cast holds because `wchar_t` has 16 bits on Windows, like `char16_t`.
        return GetWindowTextW(hwnd(w), reinterpret_cast<wchar_t *>(buffer), capacity);
    }
    void set_text(Window w, const char *text) override { SetWindowTextA(hwnd(w), text); }
    void set_text(Window w, const char16_t *text) override {
        SetWindowTextW(hwnd(w), reinterpret_cast<const wchar_t *>(text));
    }
    intptr_t send(Window w, unsigned message, uintptr_t wparam, intptr_t lparam,
                  bool wide) override {
        // The choice matters for messages whose parameters point to text: it tells Windows whether
        // that text is narrow or wide, so `wide` must match the buffer.
        return wide ? SendMessageW(hwnd(w), message, wparam, lparam)
                    : SendMessageA(hwnd(w), message, wparam, lparam);
    }
    bool post(Window w, unsigned message, uintptr_t wparam, intptr_t lparam) override {
        // The window is checked first because PostMessageW accepts a null window, posts to the
        // thread's own queue and reports success. The privacy page relies on false to take back
        // lists that will not be collected.
        return IsWindow(hwnd(w)) && PostMessageW(hwnd(w), message, wparam, lparam);
    }
    void show(Window w, bool visible) override {
        ShowWindow(hwnd(w), visible ? SW_SHOW : SW_HIDE);
        // A child window, such as a page inside a dialog, is shown without being brought to the
        // foreground; that step is for top-level windows.
        if (visible && !(GetWindowLongW(hwnd(w), GWL_STYLE) & WS_CHILD))
            SetForegroundWindow(hwnd(w));
    }
    void enable(Window w, bool enabled) override { EnableWindow(hwnd(w), enabled); }
    void set_focus(Window w) override { SetFocus(hwnd(w)); }
    Window focused() override { return GetFocus(); }
    void move(Window w, Point to) override {
        // The zero width and height are ignored because of SWP_NOSIZE, and SWP_NOZORDER does the
        // same for the null window before them.
        SetWindowPos(hwnd(w), nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    Rect rect(Window w) override {
        RECT r{};
        GetWindowRect(hwnd(w), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    bool minimised(Window w) override { return IsIconic(hwnd(w)); }
    Rect dialog_to_pixels(Window dialog, Rect u) override {
        RECT r{u.left, u.top, u.right, u.bottom};
        // The conversion depends on the dialog's font, so `dialog` has to be the dialog that the
        // units were laid out for. The rectangle is converted in place.
        MapDialogRect(hwnd(dialog), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    void set_user_data(Window w, intptr_t data) override {
        SetWindowLongPtrW(hwnd(w), GWLP_USERDATA, data);
    }
    intptr_t user_data(Window w) override { return GetWindowLongPtrW(hwnd(w), GWLP_USERDATA); }
    bool work_area_near(Window w, Rect *area) override {
        // With MONITOR_DEFAULTTONULL a window that lies on no monitor gives false and leaves
        // `*area` untouched, instead of quietly taking the nearest monitor.
        HMONITOR monitor = MonitorFromWindow(hwnd(w), MONITOR_DEFAULTTONULL);
        if (!monitor) return false;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) return false;
        *area = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
        return true;
    }
    Rect primary_work_area() override {
        // The rectangle starts at zero, so a failed query gives an empty area and not stray
        // values.
        RECT r{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
        return {r.left, r.top, r.right, r.bottom};
    }
    MonitorLayout monitors() override {
        MonitorLayout m;
        m.count = GetSystemMetrics(SM_CMONITORS);
        m.primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // The virtual screen can start left of or above the primary one, so its far edges are
        // start plus size. With a monitor 1280 wide to the left of one 1920 wide, x is -1280, the
        // width is 3200 and the right edge is 1920.
        int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        m.virtual_screen = {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                            y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        return m;
    }
    void theme_page(Window page) override {
        // The library is loaded at run time and the function is looked up by name, so a system
        // that lacks either just leaves the page unthemed.
        HMODULE theme = LoadLibraryW(L"uxtheme.dll");
        if (!theme) return;
        using Fn = HRESULT(WINAPI *)(HWND, DWORD);
        if (auto fn = reinterpret_cast<Fn>(
                reinterpret_cast<void *>(GetProcAddress(theme, "EnableThemeDialogTexture"))))
            fn(hwnd(page), 4);
        FreeLibrary(theme);
    }
    // Packs the version as major in the upper and minor in the lower 16 bits, so that two results
    // compare as plain numbers: 5.82 becomes 5 * 65536 + 82 = 327762. The result is 0 when the
    // library, its version function or the call fails.
    unsigned library_version(const char *file) override {
        HMODULE library = LoadLibraryA(file);
        if (!library) return 0;
        unsigned result = 0;
        using Fn = HRESULT(CALLBACK *)(DLLVERSIONINFO *);
        if (auto fn = reinterpret_cast<Fn>(
                reinterpret_cast<void *>(GetProcAddress(library, "DllGetVersion")))) {
            DLLVERSIONINFO info{};
            info.cbSize = sizeof info;
            if (fn(&info) >= 0)
                result = (info.dwMajorVersion & 0xFFFF) << 16 | (info.dwMinorVersion & 0xFFFF);
        }
        FreeLibrary(library);
        return result;
    }
    void system_version(bool *nt, int *major, int *minor) override {
        OSVERSIONINFOA info{};
        // The call needs the structure's size to be filled in first. If it fails, the results are
        // false, 0 and 0.
        info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
        *nt = ok && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
        *major = ok ? static_cast<int>(info.dwMajorVersion) : 0;
        *minor = ok ? static_cast<int>(info.dwMinorVersion) : 0;
    }
    void *load_icon(int id) override {
        // The icon comes from the plug-in's own module and is loaded without LR_SHARED, so the
        // caller owns it and has to return it through `destroy_icon`.
        return LoadImageW(static_cast<HINSTANCE>(platform::module_handle()), MAKEINTRESOURCEW(id),
                          IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
    }
    void destroy_icon(void *icon) override { DestroyIcon(static_cast<HICON>(icon)); }
    void *create_image_list(void *const *icons, int count) override {
        HIMAGELIST list = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 0);
        if (!list) return nullptr;
        // A null icon takes no slot, so later ones move up: for {A, null, B}, B gets index 1. The
        // list keeps its own copy of the pictures, and the icons stay with the caller.
        for (int i = 0; i < count; ++i)
            if (icons[i]) ImageList_AddIcon(list, static_cast<HICON>(icons[i]));
        return list;
    }
    void destroy_image_list(void *list) override {
        ImageList_Destroy(static_cast<HIMAGELIST>(list));
    }
    void paint(Window page, void (*draw)(void *dc, void *context), void *context) override {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint belong together and mark the area as painted; without them
        // Windows would go on sending WM_PAINT.
        HDC dc = BeginPaint(hwnd(page), &ps);
        if (dc) draw(dc, context);
        EndPaint(hwnd(page), &ps);
    }
    void draw_icon(IconMode mode, void *icon, void *image_list, void *target, int x, int y,
                   int width, int height, int index) override {
        HDC dc = static_cast<HDC>(target);
        HICON hicon = static_cast<HICON>(icon);
        // This mode draws from `image_list` by `index` and does not look at `icon`, so it comes
        // before the null test on the icon that the other modes need.
        if (mode == IconMode::ImageList) {
            if (image_list)
                ImageList_DrawEx(static_cast<HIMAGELIST>(image_list), index, dc, x, y, width,
                                 height, CLR_NONE, CLR_NONE, ILD_NORMAL);
            return;
        }
        if (!hicon) return;
        if (mode == IconMode::Plain) {
            // Plain mode draws at 32 by 32 and ignores `width` and `height`.
            DrawIconEx(dc, x, y, hicon, 32, 32, 0, nullptr, DI_NORMAL);
            return;
        }
        // The remaining mode builds the icon up in a bitmap in memory. If either object cannot be
        // created, nothing is drawn and the cleanup below frees what exists.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
        if (memory && bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            // Three steps combine image and mask with the background: XOR the image, AND the mask,
            // XOR the image again. Take background 0F and image 33 in hex: the first XOR gives 3C.
            // Where the mask is FF, 3C stays and the last XOR gives 0F back, the background; where
            // it is 00, the result is 33, the image.
            DrawIconEx(memory, 0, 0, hicon, width, height, 0, nullptr, DI_IMAGE);
            BitBlt(dc, x, y, width, height, memory, 0, 0, SRCINVERT);
            DrawIconEx(memory, 0, 0, hicon, width, height, 0, nullptr, DI_MASK);
            BitBlt(dc, x, y, width, height, memory, 0, 0, SRCAND);
            DrawIconEx(memory, 0, 0, hicon, width, height, 0, nullptr, DI_IMAGE);
            BitBlt(dc, x, y, width, height, memory, 0, 0, SRCINVERT);
            // The old bitmap goes back first, because a bitmap cannot be deleted while it is
            // selected.
            SelectObject(memory, old);
        }
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
    }
    size_t pump() override {
        size_t delivered = 0;
        MSG m;
        // PM_REMOVE takes the message off the queue; without it the loop would see the same one
        // again. An empty queue ends the loop, so the call does not wait for new messages.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
            ++delivered;
        }
        return delivered;
    }
    std::vector<uint32_t> capture(Window w, int *width, int *height) override {
        RECT r{};
        // On this early return `*width` and `*height` are not written, so the caller must not use
        // them after an empty result unless it set them itself.
        if (!GetWindowRect(hwnd(w), &r)) return {};
        int cx = r.right - r.left, cy = r.bottom - r.top;
        std::vector<uint32_t> pixels;
        HDC screen = GetDC(nullptr);
        HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
        HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, cx, cy) : nullptr;
        if (bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            // The pixels come from the screen at the window's place, so another window lying over
            // it shows up in the picture.
            BitBlt(memory, 0, 0, cx, cy, screen, r.left, r.top, SRCCOPY);
            // GetDIBits requires that the bitmap is not selected into a device context, so it is
            // released before the read below.
            SelectObject(memory, old);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = cx;
            info.bmiHeader.biHeight = -cy; // rows top first
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            // At 32 bits a pixel the rows need no padding, so one element for each pixel is exact:
            // 200 by 100 needs 20000.
            pixels.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
            if (!GetDIBits(memory, bitmap, 0, static_cast<UINT>(cy), pixels.data(), &info,
                           DIB_RGB_COLORS))
                pixels.clear();
            DeleteObject(bitmap);
        }
        if (memory) DeleteDC(memory);
        if (screen) ReleaseDC(nullptr, screen);
        *width = cx;
        *height = cy;
        return pixels;
    }
};

} // namespace

WindowApi *system_window_api() {
    // Created on the first call and kept until the program ends; callers share the one object and
    // must not delete it.
    static Win32Windows windows;
    return &windows;
}

} // namespace gw
