// The three ways a localised text reaches the user: formatted string,
// message box and info line. Any thread.
#ifndef GW_SETTINGS_TEXT_OUTPUT_H
#define GW_SETTINGS_TEXT_OUTPUT_H

#include <string>

#include "settings/placeholders.h"
#include "settings/text_params.h"

namespace gw {

// Lookup(key) filled with the parameters.
std::string FormatText(const char *key, TextParams params = {});

// Message box with the texts of `text_key` and of "titleError"/"titleNotice"
// (chosen by the prefix of `caption_key`); returns the button pressed.
int ShowMessageBox(void *owner, unsigned style, const char *text_key, const char *caption_key,
                   TextParams params = {});
// The same box, for a thread that must not wait for the user (the worker):
// the texts are filled here and the box is shown on a thread of its own,
// which keeps the module loaded until the user has answered.
void ShowMessageBoxAside(void *owner, unsigned style, const char *text_key, const char *caption_key,
                         TextParams params = {});

// Posts the filled, HTML-escaped text of `key` into a message window of the
// connection: window_id -1 is the connection's status window.
void PostInfoLine(int connection_id, int window_id, const char *key, TextParams params = {});

// The text of one info line, looked up once and posted as often as needed
// (an import posts the same few lines for every contact). Keeps the text of
// the language loaded when it was made.
class InfoLineText {
  public:
    explicit InfoLineText(const char *key);
    // As PostInfoLine with this text.
    void post(int connection_id, int window_id, TextParams params = {}) const;

  private:
    PlaceholderText text_; // scanned once, escaped for HTML
};

} // namespace gw

#endif
