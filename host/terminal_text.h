// The plug-in's HTML dialect shown on a terminal: bold, italic, underline
// and colour as terminal attributes (or dropped on a plain stream), line
// breaks, entities decoded, images by their alternative text.
#ifndef GW_HOST_TERMINAL_TEXT_H
#define GW_HOST_TERMINAL_TEXT_H

#include <string>

namespace gw::gwhost {

// `html` as terminal text; with `attributes` the escape sequences of an
// ANSI terminal mark the styles and every styled run ends reset.
std::string terminal_text(const std::string &html, bool attributes);

} // namespace gw::gwhost

#endif
