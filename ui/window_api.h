// The window system the plug-in's dialogs run on: a small table of the
// window calls they make, implemented by Win32 (window_api_win.cpp) and by an
// in-memory model of dialogs and controls (control_model.h) that natively
// stands in for it, so that every dialog's logic runs and is tested natively.
//
// Message numbers and their arguments are the ones Windows defines, so a
// dialog procedure written against this table is the real dialog procedure
// on Windows. Strings cross as Windows passes them: `wide` false is the 8-bit
// form (bytes in the system code page), true the UTF-16 form.
//
// Threads: every call is made on the host's UI thread, except post(), which
// any thread may call.
#ifndef GW_UI_WINDOW_API_H
#define GW_UI_WINDOW_API_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw {

using Window = void *;

// A dialog procedure: non-zero when it handled the message.
using DialogProcFn = intptr_t (*)(Window dialog, unsigned message, uintptr_t wparam,
                                  intptr_t lparam);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point &) const = default;
};

// The messages the dialogs send or handle.
namespace msg {
constexpr unsigned Destroy = 0x0002, Paint = 0x000F, Notify = 0x004E;
constexpr unsigned InitDialog = 0x0110, Command = 0x0111;
// Posted by the plug-in to its own pages.
constexpr unsigned App = 0x8000;
// Buttons.
constexpr unsigned GetCheck = 0x00F0, SetCheck = 0x00F1;
// Combo boxes.
constexpr unsigned CbAddString = 0x0143, CbGetCount = 0x0146, CbGetLbText = 0x0148,
                   CbGetLbTextLen = 0x0149, CbResetContent = 0x014B, CbSetCurSel = 0x014E;
// List boxes.
constexpr unsigned LbAddString = 0x0180, LbDeleteString = 0x0182, LbSetCurSel = 0x0186,
                   LbGetCurSel = 0x0188, LbGetText = 0x0189, LbGetTextLen = 0x018A,
                   LbGetCount = 0x018B, LbGetItemData = 0x0199, LbSetItemData = 0x019A;
// Tab controls.
constexpr unsigned TcmGetCurSel = 0x130B, TcmSetCurSel = 0x130C, TcmInsertItemA = 0x1307,
                   TcmInsertItemW = 0x133E;
} // namespace msg

// Notification codes.
constexpr int kBnClicked = 0, kLbnSelChange = 1, kTcnSelChange = -551;
constexpr int kBstChecked = 1;
constexpr int kLbErr = -1;
constexpr int kIdOk = 1, kIdCancel = 2;

// The command message's wparam: control id (low word), notification (high).
inline uintptr_t command_wparam(int id, int code) {
    return (static_cast<uintptr_t>(static_cast<uint16_t>(code)) << 16) | static_cast<uint16_t>(id);
}
inline int command_id(uintptr_t wparam) { return static_cast<int>(wparam & 0xFFFF); }
inline int command_code(uintptr_t wparam) { return static_cast<int>((wparam >> 16) & 0xFFFF); }

// The header every notification starts with (NMHDR).
struct NotifyHeader {
    Window from;
    uintptr_t id;
    int code;
};

// A tab item as the tab control takes it (TCITEM; the text is char* or
// char16_t* by the message sent).
struct TabItem {
    unsigned mask;
    unsigned state, state_mask;
    void *text;
    int text_max;
    int image;
    intptr_t param;
};
constexpr unsigned kTabItemText = 1;

// The screen as the placement of a new dialog sees it.
struct MonitorLayout {
    int count = 1;
    Rect primary;        // (0, 0) to the primary screen's size
    Rect virtual_screen; // origin and size; a size of 0 when unknown
};

// How page icons are drawn (decided once per process).
enum class IconMode { Undecided, ImageList, Masked, Plain };

class WindowApi {
  public:
    virtual ~WindowApi() = default;

    // Dialogs from the language resource library `resources` (null when it
    // is missing: no window).
    virtual Window create_dialog(void *resources, int template_id, Window parent, DialogProcFn proc,
                                 intptr_t init, bool wide) = 0;
    virtual void destroy(Window window) = 0;
    virtual bool exists(Window window) = 0;
    virtual Window item(Window dialog, int id) = 0;
    virtual Window parent(Window window) = 0;

    virtual int get_text(Window window, char *buffer, int capacity) = 0;
    virtual int get_text(Window window, char16_t *buffer, int capacity) = 0;
    virtual void set_text(Window window, const char *text) = 0;
    virtual void set_text(Window window, const char16_t *text) = 0;
    virtual intptr_t send(Window window, unsigned message, uintptr_t wparam, intptr_t lparam,
                          bool wide) = 0;
    // Queues a message for the window's thread; false when the window is gone.
    virtual bool post(Window window, unsigned message, uintptr_t wparam, intptr_t lparam) = 0;

    virtual void show(Window window, bool visible) = 0;
    virtual void enable(Window window, bool enabled) = 0;
    virtual void set_focus(Window window) = 0;
    virtual Window focused() = 0;
    virtual void move(Window window, Point to) = 0;
    virtual Rect rect(Window window) = 0;
    virtual bool minimised(Window window) = 0;
    virtual Rect dialog_to_pixels(Window dialog, Rect units) = 0;
    virtual void set_user_data(Window window, intptr_t data) = 0;
    virtual intptr_t user_data(Window window) = 0;

    // The work area of the monitor nearest to `window`; false when no
    // monitor is found.
    virtual bool work_area_near(Window window, Rect *area) = 0;
    virtual Rect primary_work_area() = 0;
    virtual MonitorLayout monitors() = 0;

    // The tab-page background of the visual theme, when the system has it.
    virtual void theme_page(Window page) = 0;
    // (major << 16) | minor of a library's DllGetVersion, or 0.
    virtual unsigned library_version(const char *file) = 0;
    // The system version: NT family, major, minor.
    virtual void system_version(bool *nt, int *major, int *minor) = 0;
    // Icons of the plug-in's module at 32x32 and the image list of a page.
    virtual void *load_icon(int id) = 0;
    virtual void destroy_icon(void *icon) = 0;
    virtual void *create_image_list(void *const *icons, int count) = 0;
    virtual void destroy_image_list(void *list) = 0;
    // Paints a page: `draw` is called with the page's device context.
    virtual void paint(Window page, void (*draw)(void *dc, void *context), void *context) = 0;
    virtual void draw_icon(IconMode mode, void *icon, void *image_list, void *dc, int x, int y,
                           int width, int height, int index) = 0;

    // Delivers the messages waiting for the calling thread's windows.
    virtual size_t pump() = 0;
    // What the window shows on the screen, as 0x00RRGGBB pixels, rows top
    // first; empty when it cannot be read.
    virtual std::vector<uint32_t> capture(Window window, int *width, int *height) = 0;
};

// The process-wide window system: Win32 on Windows; natively none until a
// test (or host) installs the control model. Without one no dialog opens.
WindowApi *window_api();
void set_window_api(WindowApi *api);

} // namespace gw

#endif
