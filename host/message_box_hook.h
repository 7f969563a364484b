// The message boxes of the process. The platform layer asks the host
// executable's exported `gwhost_message_box` before it shows a real box;
// that function (message_box_export.cpp, compiled into every executable that
// links the host library) hands the box to the handler installed here.
#ifndef GW_HOST_MESSAGE_BOX_HOOK_H
#define GW_HOST_MESSAGE_BOX_HOOK_H

#include <functional>
#include <string>

namespace gw::testing {

struct MessageBoxCall {
    void *owner = nullptr;
    std::string text;
    std::string caption;
    unsigned style = 0;
    int answer = 0;
};

// The answer a box gets when nobody scripted one: No (7) for a Yes/No box,
// else OK (1).
int default_box_answer(unsigned style);

using MessageBoxHandler =
    std::function<int(void *owner, const char *text, const char *caption, unsigned style)>;

// Replaces the handler; an empty one restores the default answers.
void set_message_box_handler(MessageBoxHandler handler);
// What the exported hook calls.
int handle_message_box(void *owner, const char *text, const char *caption, unsigned style);

} // namespace gw::testing

#endif
