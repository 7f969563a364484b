// Localised texts: the language file's translation table, placeholder
// filling, and the three ways a text reaches the user (message box,
// formatted string, info line).
//
// Threads: LoadLanguage runs on the host's UI thread; everything else may be
// called from any thread, also while a load replaces the table (a look-up
// sees either the old table or the new one, whole).
#ifndef GW_SETTINGS_LANGUAGE_H
#define GW_SETTINGS_LANGUAGE_H

#include <initializer_list>
#include <string>

namespace gw {

// One placeholder value: a name and a string, integer or double.
struct TextParam {
    enum Kind { String, Integer, Double };
    const char *name;
    Kind kind;
    const char *s = nullptr;
    long long i = 0;
    double d = 0;

    TextParam(const char *n, const char *v) : name(n), kind(String), s(v ? v : "") {}
    TextParam(const char *n, const std::string &v) : name(n), kind(String), s(v.c_str()) {}
    TextParam(const char *n, int v) : name(n), kind(Integer), i(v) {}
    TextParam(const char *n, long long v) : name(n), kind(Integer), i(v) {}
    TextParam(const char *n, double v) : name(n), kind(Double), d(v) {}
};
using TextParams = std::initializer_list<TextParam>;

// (Re)loads the translation table from "<directory>novell.xml" (parsed by the
// host) and the language resource library "<directory>novell.dll".
void LoadLanguage(const char *directory);

// Text of `key` (case ignored), or "Unknown Translation!".
std::string Lookup(const char *key);

// `text` with its %name% placeholders filled; parameters given later win.
std::string FillPlaceholders(const char *text, TextParams params);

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

// Module handle of the language resource library (dialog templates), or null.
void *language_resource_module();

} // namespace gw

#endif
