// The ways a text reaches the user: formatted string, message box, info line.
#include "settings/text_output.h"

#include <cstring>
#include <string>

#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "text/escape.h"

namespace gw {

std::string FormatText(const char *key, TextParams params) {
    std::string text = Lookup(key);
    return fill_placeholders(text.c_str(), params, true);
}

int ShowMessageBox(void *owner, unsigned style, const char *text_key, const char *caption_key,
                   TextParams params) {
    std::string caption;
    if (caption_key && std::strncmp(caption_key, "titleError", 10) == 0)
        caption = Lookup("titleError");
    else if (caption_key && std::strncmp(caption_key, "titleNotice", 11) == 0)
        caption = Lookup("titleNotice");
    else
        caption = Lookup(caption_key);
    std::string body = Lookup(text_key);
    caption = fill_placeholders(caption.c_str(), params, false);
    body = fill_placeholders(body.c_str(), params, false);
    return platform::message_box(owner, body.c_str(), caption.c_str(), style,
                                 wide_character_mode());
}

void PostInfoLine(int connection_id, int window_id, const char *key, TextParams params) {
    std::string text = Lookup(key);
    text = html_escape(fill_placeholders(text.c_str(), params, false));
    auto rec = make_record<MessageRecord>();
    rec.medium = medium_field();
    rec.connection_id = connection_id;
    rec.type = const_cast<char *>("information_standard");
    rec.text = text.data();
    char status_window[] = "status";
    if (window_id == -1) rec.window_name = status_window;
    rec.window_id = window_id;
    host_send("messageReceive", &rec);
}

} // namespace gw
