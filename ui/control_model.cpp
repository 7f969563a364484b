#include "ui/control_model.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/codepage.h"
#include "text/utf16.h"

namespace gw {

struct ControlModel::Node {
    ControlTemplate layout;
    int template_id = 0; // dialogs only
    bool is_dialog = false;
    bool alive = true, visible = true, enabled = true, minimised = false;
    bool checked = false;
    std::u16string text;
    struct Item {
        std::u16string text;
        intptr_t data = 0;
    };
    std::vector<Item> list;
    int sel = -1;
    Node *parent = nullptr;
    std::vector<Node *> children;
    DialogProcFn proc = nullptr;
    Rect rect;
    intptr_t user_data = 0;
};

namespace {

// Code page 1252, as an 8-bit window function sees text.
std::u16string from_ansi(const char *text) {
    std::string utf8;
    if (!platform::codepage_to_utf8(1252, text ? text : "", utf8)) utf8 = text ? text : "";
    return utf8_to_wide(utf8);
}

std::string to_ansi(const std::u16string &text) {
    std::string out;
    if (!platform::utf8_to_codepage(1252, wide_to_utf8(text), out)) out = wide_to_utf8(text);
    return out;
}

std::mutex g_alive_mutex;
std::set<Window> g_alive; // windows of every model alive now; guarded by g_alive_mutex

} // namespace

ControlModel::ControlModel(std::map<int, DialogTemplate> templates)
    : templates_(std::move(templates)) {}

ControlModel::~ControlModel() {
    std::lock_guard<std::mutex> lock(g_alive_mutex);
    for (auto &n : nodes_)
        g_alive.erase(n.get());
}

ControlModel::Node *ControlModel::node(Window window) const {
    auto *n = static_cast<Node *>(window);
    for (const auto &owned : nodes_)
        if (owned.get() == n) return n->alive ? n : nullptr;
    return nullptr;
}

intptr_t ControlModel::call(Node *dialog, unsigned message, uintptr_t wparam, intptr_t lparam) {
    if (!dialog || !dialog->alive || !dialog->proc) return 0;
    return dialog->proc(dialog, message, wparam, lparam);
}

// ---- the user's side ---------------------------------------------------------

std::vector<Window> ControlModel::dialogs(int template_id) const {
    std::vector<Window> out;
    for (const auto &n : nodes_)
        if (n->alive && n->is_dialog && (!template_id || n->template_id == template_id))
            out.push_back(n.get());
    return out;
}

int ControlModel::template_of(Window dialog) const {
    Node *n = node(dialog);
    return n ? n->template_id : 0;
}

const DialogTemplate *ControlModel::dialog_template(Window dialog) const {
    Node *n = node(dialog);
    if (!n || !n->is_dialog) return nullptr;
    auto t = templates_.find(n->template_id);
    return t == templates_.end() ? nullptr : &t->second;
}

std::vector<Window> ControlModel::controls(Window dialog) const {
    std::vector<Window> out;
    if (Node *d = node(dialog))
        for (Node *c : d->children)
            if (!c->is_dialog && c->alive) out.push_back(c);
    return out;
}

const ControlTemplate *ControlModel::control_layout(Window control) const {
    Node *n = node(control);
    return n && !n->is_dialog ? &n->layout : nullptr;
}

bool ControlModel::shown(Window window) const {
    Node *n = node(window);
    return n && n->visible;
}

bool ControlModel::visible(Window window) const {
    for (Node *n = node(window); n; n = n->parent)
        if (!n->visible) return false;
    return node(window) != nullptr;
}

bool ControlModel::enabled(Window window) const {
    Node *n = node(window);
    return n && n->enabled;
}

std::string ControlModel::text(Window window) const {
    Node *n = node(window);
    return n ? wide_to_utf8(n->text) : std::string();
}

std::vector<std::string> ControlModel::items(Window list) const {
    std::vector<std::string> out;
    if (Node *n = node(list))
        for (const auto &i : n->list)
            out.push_back(wide_to_utf8(i.text));
    return out;
}

int ControlModel::selection(Window list) const {
    Node *n = node(list);
    return n ? n->sel : -1;
}

intptr_t ControlModel::item_data(Window list, int index) const {
    Node *n = node(list);
    if (!n || index < 0 || static_cast<size_t>(index) >= n->list.size()) return 0;
    return n->list[static_cast<size_t>(index)].data;
}

void ControlModel::type(Window dialog, int id, const std::string &utf8) {
    if (Node *c = node(item(dialog, id))) c->text = utf8_to_wide(utf8);
}

void ControlModel::click(Window dialog, int id) {
    Node *d = node(dialog);
    Node *c = node(item(dialog, id));
    if (!d || !c || !c->enabled) return;
    if (c->layout.kind == ControlKind::CheckBox) c->checked = !c->checked;
    call(d, msg::Command, command_wparam(id, kBnClicked), reinterpret_cast<intptr_t>(c));
}

void ControlModel::select_item(Window dialog, int id, int index) {
    Node *d = node(dialog);
    Node *c = node(item(dialog, id));
    if (!d || !c || !c->enabled) return;
    c->sel = index;
    // A combo box shows the chosen item in its edit field, as Windows does.
    if (c->layout.kind == ControlKind::ComboBox && index >= 0 &&
        static_cast<size_t>(index) < c->list.size())
        c->text = c->list[static_cast<size_t>(index)].text;
    call(d, msg::Command, command_wparam(id, kLbnSelChange), reinterpret_cast<intptr_t>(c));
}

void ControlModel::select_tab(Window dialog, int id, int index) {
    Node *d = node(dialog);
    Node *c = node(item(dialog, id));
    if (!d || !c) return;
    c->sel = index;
    NotifyHeader header{c, static_cast<uintptr_t>(id), kTcnSelChange};
    call(d, msg::Notify, static_cast<uintptr_t>(id), reinterpret_cast<intptr_t>(&header));
}

intptr_t ControlModel::deliver(Window dialog, unsigned message, uintptr_t wparam, intptr_t lparam) {
    Node *d = node(dialog);
    return d && d->is_dialog ? call(d, message, wparam, lparam) : 0;
}

size_t ControlModel::pump() {
    size_t delivered = 0;
    for (;;) {
        Posted p;
        {
            std::lock_guard<std::mutex> lock(posted_mutex_);
            if (posted_.empty()) return delivered;
            p = posted_.front();
            posted_.pop_front();
        }
        // A window that went meanwhile drops its messages, as Windows does.
        if (Node *n = node(p.window)) {
            call(n, p.message, p.wparam, p.lparam);
            ++delivered;
        }
    }
}

// ---- WindowApi -------------------------------------------------------------------

Window ControlModel::create_dialog(void *, int template_id, Window parent, DialogProcFn proc,
                                   intptr_t init, bool) {
    auto t = templates_.find(template_id);
    if (t == templates_.end()) return nullptr;
    auto d = std::make_unique<Node>();
    d->is_dialog = true;
    d->template_id = template_id;
    d->text = utf8_to_wide(t->second.caption);
    d->proc = proc;
    d->parent = node(parent);
    // Dialog units as pixels at 2x: enough to place and clamp.
    d->rect = {0, 0, t->second.width * 2, t->second.height * 2};
    d->visible = false;
    Node *dialog = d.get();
    nodes_.push_back(std::move(d));
    if (dialog->parent) dialog->parent->children.push_back(dialog);
    for (const ControlTemplate &layout : t->second.controls) {
        auto c = std::make_unique<Node>();
        c->layout = layout;
        c->text = utf8_to_wide(layout.text);
        c->parent = dialog;
        c->visible = !layout.hidden();
        c->enabled = !layout.has_style("WS_DISABLED");
        dialog->children.push_back(c.get());
        nodes_.push_back(std::move(c));
    }
    {
        std::lock_guard<std::mutex> lock(g_alive_mutex);
        g_alive.insert(dialog);
    }
    call(dialog, msg::InitDialog, 0, init);
    return node(dialog) ? dialog : nullptr;
}

void ControlModel::destroy_node(Node *n) {
    if (!n->alive) return;
    // Children first, as Windows destroys a dialog's child windows.
    for (Node *c : n->children)
        if (c->is_dialog) destroy_node(c);
    if (n->is_dialog) call(n, msg::Destroy, 0, 0);
    n->alive = false;
    for (Node *c : n->children)
        c->alive = false;
    if (focus_ == n) focus_ = nullptr;
    std::lock_guard<std::mutex> lock(g_alive_mutex);
    g_alive.erase(n);
}

void ControlModel::destroy(Window window) {
    if (Node *n = node(window)) destroy_node(n);
}

bool ControlModel::exists(Window window) { return node(window) != nullptr; }

Window ControlModel::item(Window dialog, int id) {
    Node *d = node(dialog);
    if (!d) return nullptr;
    for (Node *c : d->children)
        if (!c->is_dialog && c->alive && c->layout.id == id) return c;
    return nullptr;
}

Window ControlModel::parent(Window window) {
    Node *n = node(window);
    return n ? n->parent : nullptr;
}

int ControlModel::get_text(Window window, char *buffer, int capacity) {
    Node *n = node(window);
    if (!n || capacity <= 0) return 0;
    std::string a = to_ansi(n->text);
    size_t len = std::min(a.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, a.data(), len);
    buffer[len] = '\0';
    return static_cast<int>(len);
}

int ControlModel::get_text(Window window, char16_t *buffer, int capacity) {
    Node *n = node(window);
    if (!n || capacity <= 0) return 0;
    size_t len = std::min(n->text.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(n->text.data(), len, buffer);
    buffer[len] = u'\0';
    return static_cast<int>(len);
}

void ControlModel::set_text(Window window, const char *text) {
    if (Node *n = node(window)) n->text = from_ansi(text);
}

void ControlModel::set_text(Window window, const char16_t *text) {
    if (Node *n = node(window)) n->text = text ? text : u"";
}

intptr_t ControlModel::send(Window window, unsigned message, uintptr_t wparam, intptr_t lparam,
                            bool wide) {
    Node *n = node(window);
    if (!n) return 0;
    auto text_arg = [&]() {
        return wide ? std::u16string(reinterpret_cast<const char16_t *>(lparam))
                    : from_ansi(reinterpret_cast<const char *>(lparam));
    };
    auto index_ok = [&](uintptr_t i) { return i < n->list.size(); };
    switch (message) {
    case msg::GetCheck:
        return n->checked ? kBstChecked : 0;
    case msg::SetCheck:
        n->checked = wparam == kBstChecked;
        return 0;
    case msg::CbAddString:
    case msg::LbAddString:
        n->list.push_back({text_arg(), 0});
        return static_cast<intptr_t>(n->list.size() - 1);
    case msg::CbResetContent:
        n->list.clear();
        n->sel = -1;
        return 0;
    case msg::CbGetCount:
    case msg::LbGetCount:
        return static_cast<intptr_t>(n->list.size());
    case msg::LbDeleteString:
        if (!index_ok(wparam)) return kLbErr;
        n->list.erase(n->list.begin() + static_cast<long>(wparam));
        if (n->sel == static_cast<int>(wparam))
            n->sel = -1;
        else if (n->sel > static_cast<int>(wparam))
            --n->sel;
        return static_cast<intptr_t>(n->list.size());
    case msg::LbSetCurSel:
        n->sel = index_ok(wparam) ? static_cast<int>(wparam) : -1;
        return n->sel;
    case msg::LbGetCurSel:
        return n->sel;
    case msg::LbGetTextLen:
        if (!index_ok(wparam)) return kLbErr;
        return static_cast<intptr_t>(wide ? n->list[wparam].text.size()
                                          : to_ansi(n->list[wparam].text).size());
    case msg::LbGetText: {
        if (!index_ok(wparam)) return kLbErr;
        const std::u16string &t = n->list[wparam].text;
        if (wide) {
            std::copy(t.begin(), t.end(), reinterpret_cast<char16_t *>(lparam));
            reinterpret_cast<char16_t *>(lparam)[t.size()] = u'\0';
            return static_cast<intptr_t>(t.size());
        }
        std::string a = to_ansi(t);
        std::memcpy(reinterpret_cast<char *>(lparam), a.c_str(), a.size() + 1);
        return static_cast<intptr_t>(a.size());
    }
    case msg::LbGetItemData:
        return index_ok(wparam) ? n->list[wparam].data : kLbErr;
    case msg::LbSetItemData:
        if (!index_ok(wparam)) return kLbErr;
        n->list[wparam].data = lparam;
        return 0;
    case msg::TcmInsertItemA:
    case msg::TcmInsertItemW: {
        const auto *item = reinterpret_cast<const TabItem *>(lparam);
        std::u16string t = message == msg::TcmInsertItemW
                               ? std::u16string(static_cast<const char16_t *>(item->text))
                               : from_ansi(static_cast<const char *>(item->text));
        size_t at = std::min(static_cast<size_t>(wparam), n->list.size());
        n->list.insert(n->list.begin() + static_cast<long>(at), {t, 0});
        if (n->sel < 0) n->sel = 0;
        return static_cast<intptr_t>(at);
    }
    case msg::TcmGetCurSel:
        return n->sel;
    default:
        return 0;
    }
}

bool ControlModel::post(Window window, unsigned message, uintptr_t wparam, intptr_t lparam) {
    {
        std::lock_guard<std::mutex> lock(g_alive_mutex);
        if (!g_alive.count(window)) return false;
    }
    std::lock_guard<std::mutex> lock(posted_mutex_);
    posted_.push_back({window, message, wparam, lparam});
    return true;
}

void ControlModel::show(Window window, bool visible) {
    if (Node *n = node(window)) n->visible = visible;
}

void ControlModel::enable(Window window, bool enabled) {
    if (Node *n = node(window)) n->enabled = enabled;
}

void ControlModel::move(Window window, Point to) {
    if (Node *n = node(window)) {
        int w = n->rect.width(), h = n->rect.height();
        n->rect = {to.x, to.y, to.x + w, to.y + h};
    }
}

Rect ControlModel::rect(Window window) {
    Node *n = node(window);
    return n ? n->rect : Rect{};
}

bool ControlModel::minimised(Window window) {
    Node *n = node(window);
    return n && n->minimised;
}

void ControlModel::set_minimised(Window window, bool minimised) {
    if (Node *n = node(window)) n->minimised = minimised;
}

Rect ControlModel::dialog_to_pixels(Window, Rect u) {
    return {u.left * 2, u.top * 2, u.right * 2, u.bottom * 2};
}

void ControlModel::set_user_data(Window window, intptr_t data) {
    if (Node *n = node(window)) n->user_data = data;
}

intptr_t ControlModel::user_data(Window window) {
    Node *n = node(window);
    return n ? n->user_data : 0;
}

bool ControlModel::work_area_near(Window, Rect *area) {
    if (!monitor_found) return false;
    *area = work_area;
    return true;
}

void ControlModel::system_version(bool *nt, int *major, int *minor) {
    *nt = true;
    *major = os_major;
    *minor = os_minor;
}

void *ControlModel::load_icon(int id) {
    icons_.push_back(std::make_unique<int>(id));
    ++live_icons;
    return icons_.back().get();
}

void ControlModel::destroy_icon(void *) { --live_icons; }

void *ControlModel::create_image_list(void *const *, int count) {
    lists_.push_back(std::make_unique<int>(count));
    ++live_image_lists;
    return lists_.back().get();
}

void ControlModel::destroy_image_list(void *) { --live_image_lists; }

void ControlModel::paint(Window page, void (*draw)(void *dc, void *context), void *context) {
    if (node(page)) draw(this, context);
}

void ControlModel::draw_icon(IconMode mode, void *, void *, void *, int x, int y, int, int, int) {
    ++draws[mode];
    last_draw = {x, y};
}

} // namespace gw
