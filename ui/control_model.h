// An in-memory window system: dialogs built from parsed templates, with the
// controls' texts, check states, lists and selections, and a message queue.
// It behaves like Win32 where the dialogs depend on it (8-bit texts are in
// code page 1252, wide ones UTF-16; an 8-bit read of a character 1252 lacks
// gives "?"), and it offers the user's actions (typing, clicking, selecting)
// so that tests drive the real dialog procedures. One thread only, except
// post(), which any thread may call.
#ifndef GW_UI_CONTROL_MODEL_H
#define GW_UI_CONTROL_MODEL_H

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/dialog_templates.h"
#include "ui/window_api.h"

namespace gw {

class ControlModel : public WindowApi {
  public:
    struct Node;

    explicit ControlModel(std::map<int, DialogTemplate> templates);
    ~ControlModel() override;

    // ---- the user's side ---------------------------------------------------
    // Dialogs open now, oldest first, optionally only those of one template.
    std::vector<Window> dialogs(int template_id = 0) const;
    int template_of(Window dialog) const;
    // The template a dialog was made from; null for anything else.
    const DialogTemplate *dialog_template(Window dialog) const;
    // A dialog's controls in tab order, and what a control was made from.
    std::vector<Window> controls(Window dialog) const;
    const ControlTemplate *control_layout(Window control) const;
    // The window's own visibility, whatever its dialog's.
    bool shown(Window window) const;
    bool visible(Window window) const;
    bool enabled(Window window) const;
    bool has_focus(Window window) const { return focus_ == window; }
    std::string text(Window window) const; // UTF-8
    std::vector<std::string> items(Window list) const;
    int selection(Window list) const;
    intptr_t item_data(Window list, int index) const;
    void type(Window dialog, int id, const std::string &utf8);
    // Presses a button (a check box toggles first).
    void click(Window dialog, int id);
    void select_item(Window dialog, int id, int index);
    void select_tab(Window dialog, int id, int index);
    // Hands a message to a dialog's procedure, as sending it to the dialog
    // does; 0 when the dialog is gone.
    intptr_t deliver(Window dialog, unsigned message, uintptr_t wparam, intptr_t lparam);
    // Delivers the queued posted messages; returns how many.
    size_t pump() override;
    std::vector<uint32_t> capture(Window, int *, int *) override { return {}; }
    // Counts of drawing calls per mode, and the last point drawn.
    std::map<IconMode, int> draws;
    Point last_draw;
    // What the monitor queries answer.
    Rect work_area{0, 0, 1024, 768};
    Rect primary_work{0, 0, 1024, 768};
    bool monitor_found = true;
    MonitorLayout layout{1, {0, 0, 1024, 768}, {0, 0, 1024, 768}};
    unsigned comctl = 6 << 16;
    int os_major = 6, os_minor = 1;
    // Icons and image lists alive now.
    int live_icons = 0, live_image_lists = 0;
    int themed_pages = 0;

    // ---- WindowApi ------------------------------------------------------------
    Window create_dialog(void *resources, int template_id, Window parent, DialogProcFn proc,
                         intptr_t init, bool wide) override;
    void destroy(Window window) override;
    bool exists(Window window) override;
    Window item(Window dialog, int id) override;
    Window parent(Window window) override;
    int get_text(Window window, char *buffer, int capacity) override;
    int get_text(Window window, char16_t *buffer, int capacity) override;
    void set_text(Window window, const char *text) override;
    void set_text(Window window, const char16_t *text) override;
    intptr_t send(Window window, unsigned message, uintptr_t wparam, intptr_t lparam,
                  bool wide) override;
    bool post(Window window, unsigned message, uintptr_t wparam, intptr_t lparam) override;
    void show(Window window, bool visible) override;
    void enable(Window window, bool enabled) override;
    void set_focus(Window window) override { focus_ = window; }
    Window focused() override { return focus_; }
    void move(Window window, Point to) override;
    Rect rect(Window window) override;
    bool minimised(Window window) override;
    Rect dialog_to_pixels(Window dialog, Rect units) override;
    void set_user_data(Window window, intptr_t data) override;
    intptr_t user_data(Window window) override;
    bool work_area_near(Window window, Rect *area) override;
    Rect primary_work_area() override { return primary_work; }
    MonitorLayout monitors() override { return layout; }
    void theme_page(Window) override { ++themed_pages; }
    unsigned library_version(const char *) override { return comctl; }
    void system_version(bool *nt, int *major, int *minor) override;
    void *load_icon(int id) override;
    void destroy_icon(void *icon) override;
    void *create_image_list(void *const *icons, int count) override;
    void destroy_image_list(void *list) override;
    void paint(Window page, void (*draw)(void *dc, void *context), void *context) override;
    void draw_icon(IconMode mode, void *icon, void *image_list, void *dc, int x, int y, int width,
                   int height, int index) override;

    void set_minimised(Window window, bool minimised);

  private:
    Node *node(Window window) const;
    intptr_t call(Node *dialog, unsigned message, uintptr_t wparam, intptr_t lparam);
    void destroy_node(Node *n);

    std::map<int, DialogTemplate> templates_;
    std::vector<std::unique_ptr<Node>> nodes_; // every window ever made; never reused
    Window focus_ = nullptr;
    struct Posted {
        Window window;
        unsigned message;
        uintptr_t wparam;
        intptr_t lparam;
    };
    mutable std::mutex posted_mutex_;
    std::deque<Posted> posted_; // guarded by posted_mutex_
    std::vector<std::unique_ptr<int>> icons_, lists_;
};

} // namespace gw

#endif
