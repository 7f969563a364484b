// What every dialog of the plug-in shares: text exchange with controls in the
// character set of the wide-character mode, creating and removing dialogs
// (each announced to the host), placing a new dialog, the page decoration and
// the contact-list section combo. Everything runs on the host's UI thread
// and goes through window_api(); without one, no window exists and every
// helper does nothing.
#ifndef GW_UI_DIALOG_LAYER_H
#define GW_UI_DIALOG_LAYER_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostapi/host_records.h"
#include "text/utf16.h"
#include "ui/window_api.h"

namespace gw {

// ---- text ----------------------------------------------------------------

// Copies the window's text into `buffer` (at most capacity bytes with the
// terminator; in wide-character mode as UTF-8, never cutting a character).
// Returns the number of characters the window gave (0: empty).
int get_window_text(Window window, char *buffer, int capacity);
// The same into a string read through a buffer of `capacity` bytes.
std::string window_text(Window window, int capacity = 1024);
// Sets the text; null sets the empty text.
void set_window_text(Window window, const char *text);
inline void set_window_text(Window window, const std::string &text) {
    set_window_text(window, text.c_str());
}
// Appends to a combo box's list; the new index, or -1.
int combo_add_string(Window combo, const char *text);
void tab_insert_item(Window tab, int position, const char *text);

// List boxes, in the same character set.
int list_add(Window list, const std::string &text);
std::string list_text(Window list, int index);
int list_selection(Window list);
int list_count(Window list);
// The texts of a combo box's list.
std::vector<std::string> combo_texts(Window combo);

// Controls of a dialog.
Window control(Window dialog, int id);
std::string item_text(Window dialog, int id, int capacity = 1024);
void set_item_text(Window dialog, int id, const std::string &text);
bool item_checked(Window dialog, int id);
void set_item_checked(Window dialog, int id, bool checked);
void enable_item(Window dialog, int id, bool enabled);
void show_item(Window dialog, int id, bool visible);
// Presses a dialog's button as a click does (the button's command message).
void press_button(Window dialog, int id);

// ---- dialogs ---------------------------------------------------------------

// Creates a modeless dialog from the language resource library and announces
// it with "dialogAdd"; null when it could not be made (nothing announced).
Window create_dialog(int template_id, Window parent, DialogProcFn proc, intptr_t init = 0);
// Announces the removal with "dialogRemove", then destroys the window. A
// window that is gone already is left alone.
void destroy_dialog(Window dialog);
// The same for a window that may have gone with its parent: announced in
// any case, destroyed when it still exists.
void announce_dialog_removed(Window dialog);
void show_window(Window window);

// The procedure of a dialog that only has OK and Cancel: OK runs `Ok` (which
// removes the dialog when it is done), Cancel removes it.
template <void (*Ok)(Window)>
intptr_t ok_cancel_proc(Window dialog, unsigned message, uintptr_t wparam, intptr_t) {
    try {
        if (message == msg::InitDialog) return 1;
        if (message != msg::Command) return 0;
        if (command_id(wparam) == kIdOk)
            Ok(dialog);
        else if (command_id(wparam) == kIdCancel)
            destroy_dialog(dialog);
        else
            return 0;
        return 1;
    } catch (...) {
        return 0;
    }
}

// Where a new dialog goes: centred over `reference` (or, when it is absent or
// minimised, over the work area of the focused window's monitor), kept on the
// screen.
Point place_window(Window reference, Window window);
// Computes that point from the rectangles and the layout (no window calls).
struct Placement {
    std::optional<Rect> reference; // none: absent or minimised
    Rect work_area;                // used without a reference
    Rect window;
    MonitorLayout layout;
};
Point placement_point(const Placement &placement);

// (major << 16) | minor of a system library, or 0.
unsigned comctl_version(const char *file);
// The icon drawing mode for these versions.
IconMode icon_mode_for(unsigned comctl, bool nt, int major, int minor);
// Draws a page icon in the process's mode (decided at the first call).
void draw_page_icon(void *icon, void *image_list, void *dc, int x, int y, int width, int height,
                    int index);
IconMode icon_drawing_mode();

// ---- contact-list sections -----------------------------------------------------

// Fills the combo box's list with the host's sections ("My Contacts" for the
// default section), in the host's order.
void fill_section_combo(Window combo);
// The handler behind the host callback of "contactlistSectionEnumerate".
int GW_CDECL handle_section_enum(int, int, char *event, void *record, void *user_data);

// ---- page decoration -------------------------------------------------------------

// The themed background and the 32x32 icons of one page; each page has its
// own. `spots` are (dialog-unit point, image index) pairs drawn on paint.
class PageDecoration {
  public:
    struct Spot {
        int x, y, image;
    };
    PageDecoration(std::vector<int> icon_ids, std::vector<Spot> spots);
    ~PageDecoration();
    PageDecoration(const PageDecoration &) = delete;
    PageDecoration &operator=(const PageDecoration &) = delete;

    void init(Window page);
    void paint(Window page);
    void release();

  private:
    std::vector<int> icon_ids_;
    std::vector<Spot> spots_;
    std::vector<void *> icons_;
    void *image_list_ = nullptr;
};

} // namespace gw

#endif
