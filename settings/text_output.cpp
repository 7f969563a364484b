// The ways a text reaches the user: formatted string, message box, info line.
#include "settings/text_output.h"

#include <cstring>
#include <memory>
#include <string>

#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "platform/platform.h"
#include "platform/threads.h"
#include "settings/language.h"

namespace gw {

// Looks up localised texts by key, fills in the caller's parameters and delivers the result as a
// string, a message box or an info line sent to the host. Both box functions build the same filled
// BoxTexts first; they differ in whether the calling thread or a detached one shows it. Info lines
// go through InfoLineText, which keeps the looked-up text so that it can be filled again for each
// post.
std::string FormatText(const char *key, TextParams params) {
    std::string text = Lookup(key);
    return fill_placeholders(text.c_str(), params, true);
}

namespace {

// A message box's texts, filled and ready to show.
struct BoxTexts {
    void *owner;
    unsigned style;
    // Owned strings, already filled: a TextParam only borrows its characters, and they may be gone
    // when a detached thread shows the box.
    std::string body;
    std::string caption;
    bool wide;
};

BoxTexts box_texts(void *owner, unsigned style, const char *text_key, const char *caption_key,
                   const TextParams &params) {
    std::string caption;
    // Only the first 10 characters count, so a key such as "titleErrorLogin" gets the shared
    // "titleError" caption.
    if (caption_key && std::strncmp(caption_key, "titleError", 10) == 0)
        caption = Lookup("titleError");
    else if (caption_key && std::strncmp(caption_key, "titleNotice", 11) == 0)
        caption = Lookup("titleNotice");
    else
        caption = Lookup(caption_key);
    std::string body = Lookup(text_key);
    return BoxTexts{owner, style, fill_placeholders(body.c_str(), params, false),
                    fill_placeholders(caption.c_str(), params, false), wide_character_mode()};
}

int show(const BoxTexts &box) {
    return platform::message_box(box.owner, box.body.c_str(), box.caption.c_str(), box.style,
                                 box.wide);
}

void show_and_free(void *context) {
    std::unique_ptr<BoxTexts> box(static_cast<BoxTexts *>(context));
    show(*box);
}

} // namespace

int ShowMessageBox(void *owner, unsigned style, const char *text_key, const char *caption_key,
                   TextParams params) {
    return show(box_texts(owner, style, text_key, caption_key, params));
}

void ShowMessageBoxAside(void *owner, unsigned style, const char *text_key, const char *caption_key,
                         TextParams params) {
    auto box = std::make_unique<BoxTexts>(box_texts(owner, style, text_key, caption_key, params));
    // The box is lent here and given up only on success. release() merely forgets the pointer, so
    // it does not matter if the thread has already shown and freed the box.
    if (platform::run_detached(&show_and_free, box.get())) {
        box.release(); // the thread's now
        return;
    }
    show(*box); // no thread to be had: shown here rather than lost
}

void PostInfoLine(int connection_id, int window_id, const char *key, TextParams params) {
    InfoLineText(key).post(connection_id, window_id, params);
}

InfoLineText::InfoLineText(const char *key) : text_(Lookup(key).c_str(), true) {}

void InfoLineText::post(int connection_id, int window_id, TextParams params) const {
    // The record holds bare pointers into this string and into status_window, so both must live
    // until host_send returns.
    std::string text = text_.fill(params);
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
