// Command strings: the encoding of the fields of a queued command.
//
// A command is a decimal code, a colon and the rest; negative codes name
// operations (commands.h), any other code is a message for the conversation
// whose host window id it is. Text fields are percent-escaped by their
// producer, so they never contain a colon; the text of a message command is
// not escaped and is everything after the first colon.
#ifndef GW_ENGINE_COMMAND_STRINGS_H
#define GW_ENGINE_COMMAND_STRINGS_H

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/nmenv1.h"

namespace gw {

// ASCII letters, digits and "_" stay; every other byte becomes "%XX"
// (upper-case hex). «a b:c» -> «a%20b%3Ac».
std::string escape_field(std::string_view text);
// "%" and two hex digits (either case) become the byte; a "%" at the very
// end ends the text; a decoded zero byte adds nothing.
std::string unescape_field(std::string_view text);

// The conference handle of a "-2" command as a signed decimal wide enough
// for a pointer, and back: the same handle at any pointer width.
std::string conference_to_field(NMCONFERENCE conference);
NMCONFERENCE conference_from_field(std::string_view text);

// A command cut at its first colon: the code (decimal_int of the text
// before it) and everything after it. None when there is no colon.
struct ParsedCommand {
    int code = 0;
    std::string rest;
};
std::optional<ParsedCommand> parse_command(std::string_view command);

// Cuts `text` at its next colon: the part before and the part after. None
// when there is no colon.
std::optional<std::pair<std::string_view, std::string_view>> split_field(std::string_view text);

} // namespace gw

#endif
