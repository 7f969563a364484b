// Messages the worker finally cannot send: the user is told in the message's
// own window, with the first words of the text, rather than losing it.
#ifndef GW_ENGINE_UNSENT_MESSAGES_H
#define GW_ENGINE_UNSENT_MESSAGES_H

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

struct Connection;

// True for a message command (any code outside the operations -13 to -1).
bool is_message_command(std::string_view command);

// The text of a rich-text message without its markup and tables: escapes
// and Unicode characters decoded (bytes above 127 of the code page left
// out), paragraph and line breaks as blanks.
std::string rtf_plain_text(std::string_view rtf);

// The start of `plain` for an info line: blanks folded to single spaces, at
// most `limit` bytes cut at a word end (a single long word is cut inside,
// never inside a UTF-8 sequence), "..." added when something was left out.
std::string first_words(std::string_view plain, size_t limit = 40);

// Posts "the message could not be sent" with the first words of message
// command `command` into its window, or into the status window when that
// window is gone. Commands that are not messages are ignored.
void report_unsent_message(Connection &connection, const std::string &command);

} // namespace gw

#endif
