// Placeholder values handed to the localised-text functions.
#ifndef GW_SETTINGS_TEXT_PARAMS_H
#define GW_SETTINGS_TEXT_PARAMS_H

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

} // namespace gw

#endif
