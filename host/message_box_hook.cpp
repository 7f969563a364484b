#include "host/message_box_hook.h"

#include <mutex>

namespace gw::testing {

namespace {
// Guards the handler; it is copied out and run without the lock, since a
// handler may show or log the box at length.
std::mutex g_mutex;
MessageBoxHandler g_handler;
} // namespace

int default_box_answer(unsigned style) { return (style & 0xF) == 4 ? 7 : 1; }

void set_message_box_handler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

int handle_message_box(void *owner, const char *text, const char *caption, unsigned style) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (!handler) return default_box_answer(style);
    return handler(owner, text ? text : "", caption ? caption : "", style);
}

} // namespace gw::testing
