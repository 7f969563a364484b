// Filling the %name% placeholders of a text. Any thread.
#ifndef GW_SETTINGS_PLACEHOLDERS_H
#define GW_SETTINGS_PLACEHOLDERS_H

#include <string>
#include <vector>

#include "settings/text_params.h"

namespace gw {

// `text` with its %name% placeholders filled; parameters given later win.
std::string FillPlaceholders(const char *text, TextParams params);

// FillPlaceholders; with `doubles` false, double parameters are ignored (the
// message box and the info line take only strings and integers).
std::string fill_placeholders(const char *text, TextParams params, bool doubles);

// A text scanned once into its literal runs and placeholders, for a text
// filled again and again (an info line posted for every contact of a list).
// fill() gives fill_placeholders(text, params, false), HTML-escaped as
// html_escape does when made with `escape`.
class PlaceholderText {
  public:
    PlaceholderText(const char *text, bool escape);
    std::string fill(TextParams params) const;

  private:
    struct Piece {
        std::string literal; // escaped already when escape_
        std::string name;    // the placeholder after the literal
        bool has_name = false;
    };
    std::vector<Piece> pieces_;
    size_t literal_size_ = 0;
    bool escape_;
};

} // namespace gw

#endif
