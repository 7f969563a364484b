#include "engine/unsent_messages.h"

#include <optional>

#include "engine/command_strings.h"
#include "engine/conversations.h"
#include "engine/registry.h"
#include "hostapi/plugin_state.h"
#include "settings/language.h"
#include "text/escape.h"
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"

namespace gw {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
} // namespace

bool is_message_command(std::string_view command) {
    std::optional<ParsedCommand> parsed = parse_command(command);
    return parsed && (parsed->code < -13 || parsed->code > -1);
}

std::string first_words(std::string_view plain, size_t limit) {
    std::string folded;
    for (char c : plain) {
        if (is_blank(c)) {
            if (!folded.empty() && folded.back() != ' ') folded += ' ';
        } else {
            folded += c;
        }
    }
    if (!folded.empty() && folded.back() == ' ') folded.pop_back();
    if (folded.size() <= limit) return folded;
    size_t cut = folded.rfind(' ', limit);
    if (cut == std::string::npos || cut == 0) {
        cut = limit;
        while (cut > 0 && is_continuation(folded[cut]))
            --cut;
    }
    return folded.substr(0, cut) + "...";
}

void report_unsent_message(Connection &connection, const std::string &command) {
    std::optional<ParsedCommand> parsed = parse_command(command);
    if (!parsed || (parsed->code >= -13 && parsed->code <= -1)) return;
    bool wide = wide_character_mode();
    std::string plain = html_unescape(strip_tags(rtf_to_html(parsed->rest, wide)));
    std::optional<ConversationView> window = conversation_by_window(parsed->code);
    int window_id = window && window->connection_id == connection.id ? window->window_id : -1;
    PostInfoLine(connection.id, window_id, "infoMessageNotSent", {{"text", first_words(plain)}});
}

} // namespace gw
