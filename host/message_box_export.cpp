// The message-box hook the platform layer looks up in the host executable
// (GetProcAddress on the program's own module, dlsym natively). It must be
// exported by the executable itself, so this file is compiled into every
// program that links the host library rather than archived in it.
#include "host/message_box_hook.h"
#include "hostapi/host_records.h"

extern "C" {

#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int GW_CDECL
    gwhost_message_box(void *owner, const char *text, const char *caption, unsigned style) {
    try {
        return gw::testing::handle_message_box(owner, text, caption, style);
    } catch (...) {
        return gw::testing::default_box_answer(style);
    }
}
}
