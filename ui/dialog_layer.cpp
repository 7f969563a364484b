#include "ui/dialog_layer.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "hostapi/plugin_state.h"
#include "platform/codepage.h"
#include "settings/language.h"

namespace gw {

namespace {

bool wide() { return wide_character_mode(); }

// The bytes of `text` that fit into `capacity` bytes with a terminator,
// without cutting a UTF-8 sequence.
size_t fitting_prefix(std::string_view text, size_t capacity) {
    if (capacity == 0) return 0;
    size_t limit = capacity - 1, used = 0;
    while (used < text.size()) {
        size_t n = platform::utf8_sequence_length(text.substr(used));
        if (n == 0) n = 1;
        if (used + n > limit) break;
        used += n;
    }
    return used;
}

} // namespace

// ---- text --------------------------------------------------------------------

int get_window_text(Window window, char *buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    buffer[0] = '\0';
    WindowApi *api = window_api();
    if (!api || !window) return 0;
    if (!wide()) return api->get_text(window, buffer, capacity);
    std::u16string units(static_cast<size_t>(capacity), u'\0');
    int read = api->get_text(window, units.data(), capacity);
    if (read <= 0) return 0;
    std::string utf8 = wide_to_utf8(std::u16string_view(units.data(), static_cast<size_t>(read)));
    size_t n = fitting_prefix(utf8, static_cast<size_t>(capacity));
    std::memcpy(buffer, utf8.data(), n);
    buffer[n] = '\0';
    return read;
}

std::string window_text(Window window, int capacity) {
    std::string buffer(static_cast<size_t>(capacity), '\0');
    get_window_text(window, buffer.data(), capacity);
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

void set_window_text(Window window, const char *text) {
    WindowApi *api = window_api();
    if (!api || !window) return;
    if (!wide()) return api->set_text(window, text ? text : "");
    api->set_text(window, utf8_to_wide(text ? text : "").c_str());
}

int combo_add_string(Window combo, const char *text) {
    WindowApi *api = window_api();
    if (!api || !combo || !text) return -1;
    if (!wide())
        return static_cast<int>(
            api->send(combo, msg::CbAddString, 0, reinterpret_cast<intptr_t>(text), false));
    std::u16string w = utf8_to_wide(text);
    return static_cast<int>(
        api->send(combo, msg::CbAddString, 0, reinterpret_cast<intptr_t>(w.c_str()), true));
}

void tab_insert_item(Window tab, int position, const char *text) {
    WindowApi *api = window_api();
    if (!api || !tab || !text) return;
    TabItem item{};
    item.mask = kTabItemText;
    item.image = -1;
    std::u16string w;
    if (wide()) {
        w = utf8_to_wide(text);
        item.text = w.data();
    } else {
        item.text = const_cast<char *>(text);
    }
    api->send(tab, wide() ? msg::TcmInsertItemW : msg::TcmInsertItemA,
              static_cast<uintptr_t>(position), reinterpret_cast<intptr_t>(&item), wide());
}

int list_add(Window list, const std::string &text) {
    WindowApi *api = window_api();
    if (!api || !list) return kLbErr;
    if (!wide())
        return static_cast<int>(
            api->send(list, msg::LbAddString, 0, reinterpret_cast<intptr_t>(text.c_str()), false));
    std::u16string w = utf8_to_wide(text);
    return static_cast<int>(
        api->send(list, msg::LbAddString, 0, reinterpret_cast<intptr_t>(w.c_str()), true));
}

std::string list_text(Window list, int index) {
    WindowApi *api = window_api();
    if (!api || !list || index < 0) return {};
    intptr_t len = api->send(list, msg::LbGetTextLen, static_cast<uintptr_t>(index), 0, wide());
    if (len < 0) return {};
    if (!wide()) {
        std::string buffer(static_cast<size_t>(len) + 1, '\0');
        api->send(list, msg::LbGetText, static_cast<uintptr_t>(index),
                  reinterpret_cast<intptr_t>(buffer.data()), false);
        buffer.resize(std::strlen(buffer.c_str()));
        return buffer;
    }
    std::u16string buffer(static_cast<size_t>(len) + 1, u'\0');
    intptr_t got = api->send(list, msg::LbGetText, static_cast<uintptr_t>(index),
                             reinterpret_cast<intptr_t>(buffer.data()), true);
    buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return wide_to_utf8(buffer);
}

int list_selection(Window list) {
    WindowApi *api = window_api();
    if (!api || !list) return kLbErr;
    return static_cast<int>(api->send(list, msg::LbGetCurSel, 0, 0, wide()));
}

int list_count(Window list) {
    WindowApi *api = window_api();
    if (!api || !list) return 0;
    intptr_t n = api->send(list, msg::LbGetCount, 0, 0, wide());
    return n > 0 ? static_cast<int>(n) : 0;
}

std::vector<std::string> combo_texts(Window combo) {
    std::vector<std::string> out;
    WindowApi *api = window_api();
    if (!api || !combo) return out;
    intptr_t n = api->send(combo, msg::CbGetCount, 0, 0, true);
    for (intptr_t i = 0; i < n; ++i) {
        intptr_t len = api->send(combo, msg::CbGetLbTextLen, static_cast<uintptr_t>(i), 0, true);
        if (len < 0) continue;
        std::u16string text(static_cast<size_t>(len) + 1, u'\0');
        api->send(combo, msg::CbGetLbText, static_cast<uintptr_t>(i),
                  reinterpret_cast<intptr_t>(text.data()), true);
        text.resize(static_cast<size_t>(len));
        out.push_back(wide_to_utf8(text));
    }
    return out;
}

Window control(Window dialog, int id) {
    WindowApi *api = window_api();
    return api && dialog ? api->item(dialog, id) : nullptr;
}

std::string item_text(Window dialog, int id, int capacity) {
    return window_text(control(dialog, id), capacity);
}

void set_item_text(Window dialog, int id, const std::string &text) {
    set_window_text(control(dialog, id), text);
}

bool item_checked(Window dialog, int id) {
    Window c = control(dialog, id);
    return c && window_api()->send(c, msg::GetCheck, 0, 0, wide()) == kBstChecked;
}

void set_item_checked(Window dialog, int id, bool checked) {
    if (Window c = control(dialog, id))
        window_api()->send(c, msg::SetCheck, checked ? kBstChecked : 0, 0, wide());
}

void enable_item(Window dialog, int id, bool enabled) {
    if (Window c = control(dialog, id)) window_api()->enable(c, enabled);
}

void show_item(Window dialog, int id, bool visible) {
    if (Window c = control(dialog, id)) window_api()->show(c, visible);
}

void press_button(Window dialog, int id) {
    Window button = control(dialog, id);
    if (!button) return;
    window_api()->send(dialog, msg::Command, command_wparam(id, kBnClicked),
                       reinterpret_cast<intptr_t>(button), wide());
}

// ---- dialogs ----------------------------------------------------------------------

Window create_dialog(int template_id, Window parent, DialogProcFn proc, intptr_t init) {
    WindowApi *api = window_api();
    if (!api) return nullptr;
    Window dialog =
        api->create_dialog(language_resource_module(), template_id, parent, proc, init, wide());
    // A dialog that could not be made is not announced: the host would be
    // told of a window that never existed.
    if (!dialog) return nullptr;
    auto record = make_record<DialogRecord>();
    record.window = dialog;
    host_send("dialogAdd", &record);
    return dialog;
}

void destroy_dialog(Window dialog) {
    WindowApi *api = window_api();
    if (!api || !dialog || !api->exists(dialog)) return;
    auto record = make_zeroed<DialogRecord>(); // the size stays 0 on removal
    record.window = dialog;
    host_send("dialogRemove", &record);
    api->destroy(dialog);
}

void announce_dialog_removed(Window dialog) {
    WindowApi *api = window_api();
    if (!api || !dialog) return;
    auto record = make_zeroed<DialogRecord>();
    record.window = dialog;
    host_send("dialogRemove", &record);
    if (api->exists(dialog)) api->destroy(dialog);
}

void show_window(Window window) {
    if (WindowApi *api = window_api(); api && window) api->show(window, true);
}

Point placement_point(const Placement &p) {
    int w = p.window.width(), h = p.window.height();
    if (!p.reference) {
        const Rect &a = p.work_area;
        return {a.left + a.width() / 2 - w / 2, a.top + a.height() / 2 - h / 2};
    }
    const Rect &r = *p.reference;
    Point at{r.left + r.width() / 2 - w / 2, r.top + r.height() / 2 - h / 2};
    Rect bounds = p.layout.primary;
    if (p.layout.count >= 2) {
        const Rect &v = p.layout.virtual_screen;
        int vw = v.width() ? v.width() : p.layout.primary.width();
        int vh = v.height() ? v.height() : p.layout.primary.height();
        bounds = {v.left, v.top, v.left + vw, v.top + vh};
    }
    // Bottom and right last: a window larger than the bounds keeps its
    // bottom and right edges on the screen.
    if (at.y < bounds.top) at.y = bounds.top;
    if (at.y + h > bounds.bottom) at.y = bounds.bottom - h;
    if (at.x < bounds.left) at.x = bounds.left;
    if (at.x + w > bounds.right) at.x = bounds.right - w;
    return at;
}

Point place_window(Window reference, Window window) {
    WindowApi *api = window_api();
    if (!api || !window) return {};
    Placement p;
    p.window = api->rect(window);
    p.layout = api->monitors();
    if (reference && !api->minimised(reference)) {
        p.reference = api->rect(reference);
    } else if (!api->work_area_near(api->focused(), &p.work_area)) {
        p.work_area = api->primary_work_area();
    }
    return placement_point(p);
}

unsigned comctl_version(const char *file) {
    WindowApi *api = window_api();
    return api && file ? api->library_version(file) : 0;
}

IconMode icon_mode_for(unsigned comctl, bool nt, int major, int minor) {
    if ((comctl >> 16) >= 6) return IconMode::ImageList;
    if (nt && major == 5 && minor >= 1) return IconMode::Masked;
    return IconMode::Plain;
}

namespace {
std::atomic<IconMode> g_icon_mode{IconMode::Undecided};
} // namespace

IconMode icon_drawing_mode() { return g_icon_mode.load(); }

void draw_page_icon(void *icon, void *image_list, void *dc, int x, int y, int width, int height,
                    int index) {
    WindowApi *api = window_api();
    if (!api) return;
    if (g_icon_mode.load() == IconMode::Undecided) {
        bool nt = false;
        int major = 0, minor = 0;
        api->system_version(&nt, &major, &minor);
        g_icon_mode.store(icon_mode_for(comctl_version("comctl32.dll"), nt, major, minor));
    }
    api->draw_icon(g_icon_mode.load(), icon, image_list, dc, x, y, width, height, index);
}

// ---- sections ------------------------------------------------------------------------

namespace {
bool iequal(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b) {
        char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}
} // namespace

int GW_CDECL handle_section_enum(int, int, char *event, void *record, void *user_data) {
    try {
        if (!event) return 0;
        Window combo = user_data;
        WindowApi *api = window_api();
        if (!api || !combo) return 0;
        if (iequal(event, "enum_start")) {
            api->send(combo, msg::CbResetContent, 0, 0, wide());
        } else if (iequal(event, "enum_add")) {
            const auto *item = static_cast<const SectionEnumItem *>(record);
            if (item && item->section) {
                combo_add_string(combo, item->section);
            } else {
                std::string text = Lookup("My Contacts");
                combo_add_string(combo, text.c_str());
            }
        }
    } catch (...) {
    }
    return 0;
}

void fill_section_combo(Window combo) {
    if (!combo) return;
    auto record = make_record<SectionEnumRecord>();
    record.callback = &section_enum_callback;
    record.user_data = combo;
    host_send("contactlistSectionEnumerate", &record);
}

// ---- page decoration --------------------------------------------------------------------

PageDecoration::PageDecoration(std::vector<int> icon_ids, std::vector<Spot> spots)
    : icon_ids_(std::move(icon_ids)), spots_(std::move(spots)) {}

PageDecoration::~PageDecoration() { release(); }

void PageDecoration::init(Window page) {
    WindowApi *api = window_api();
    if (!api || !page) return;
    api->theme_page(page);
    release();
    for (int id : icon_ids_)
        icons_.push_back(api->load_icon(id));
    image_list_ = api->create_image_list(icons_.data(), static_cast<int>(icons_.size()));
}

void PageDecoration::paint(Window page) {
    WindowApi *api = window_api();
    if (!api || !page) return;
    struct Context {
        PageDecoration *self;
        Window page;
    } context{this, page};
    api->paint(
        page,
        [](void *dc, void *c) {
            auto *ctx = static_cast<Context *>(c);
            for (const Spot &spot : ctx->self->spots_) {
                Rect r = window_api()->dialog_to_pixels(ctx->page, {spot.x, spot.y, 0, 0});
                void *icon = static_cast<size_t>(spot.image) < ctx->self->icons_.size()
                                 ? ctx->self->icons_[static_cast<size_t>(spot.image)]
                                 : nullptr;
                draw_page_icon(icon, ctx->self->image_list_, dc, r.left, r.top, 32, 32, spot.image);
            }
        },
        &context);
}

void PageDecoration::release() {
    WindowApi *api = window_api();
    if (api && image_list_) api->destroy_image_list(image_list_);
    image_list_ = nullptr;
    for (void *icon : icons_)
        if (api && icon) api->destroy_icon(icon);
    icons_.clear();
}

} // namespace gw
