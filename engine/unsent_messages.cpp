#include "engine/unsent_messages.h"

#include <optional>

#include "engine/command_strings.h"
#include "engine/conversations.h"
#include "engine/registry.h"
#include "settings/language.h"

namespace gw {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_utf8(std::string &out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string rtf_plain_text(std::string_view rtf) {
    std::string out;
    int depth = 0;
    int skip_below = -1; // inside a destination group (font table, ...) while depth >= it
    for (size_t i = 0; i < rtf.size();) {
        char c = rtf[i];
        if (c == '{') {
            ++depth;
            ++i;
            continue;
        }
        if (c == '}') {
            if (depth == skip_below) skip_below = -1;
            --depth;
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < rtf.size()) {
            char next = rtf[i + 1];
            if (!is_letter(next)) {
                i += 2;
                if (next == '*' && skip_below < 0) skip_below = depth;
                if (skip_below >= 0) continue;
                if (next == '\'' && i + 2 <= rtf.size()) {
                    unsigned byte = 0;
                    for (char d : rtf.substr(i, 2))
                        byte = byte * 16 +
                               static_cast<unsigned>(is_digit(d) ? d - '0' : (d | 0x20) - 'a' + 10);
                    i += 2;
                    if (byte < 0x80) out += static_cast<char>(byte);
                } else if (next == '\\' || next == '{' || next == '}') {
                    out += next;
                }
                continue;
            }
            size_t start = ++i;
            while (i < rtf.size() && is_letter(rtf[i]))
                ++i;
            std::string_view word = rtf.substr(start, i - start);
            size_t number_start = i;
            if (i < rtf.size() && rtf[i] == '-') ++i;
            while (i < rtf.size() && is_digit(rtf[i]))
                ++i;
            long value = 0;
            for (char d : rtf.substr(number_start, i - number_start))
                if (is_digit(d)) value = value * 10 + (d - '0');
            if (i < rtf.size() && rtf[i] == ' ') ++i;
            if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info") {
                if (skip_below < 0) skip_below = depth;
                continue;
            }
            if (skip_below >= 0) continue;
            if (word == "par" || word == "line" || word == "tab") {
                out += ' ';
            } else if (word == "u") {
                append_utf8(out, static_cast<unsigned>(value) & 0xFFFF);
                if (i < rtf.size() && rtf[i] != '\\' && rtf[i] != '{' && rtf[i] != '}') ++i;
            }
            continue;
        }
        if (skip_below < 0 && c != '\r' && c != '\n') out += c;
        ++i;
    }
    return out;
}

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
    std::string plain = rtf_plain_text(parsed->rest);
    std::optional<ConversationView> window = conversation_by_window(parsed->code);
    int window_id = window && window->connection_id == connection.id ? window->window_id : -1;
    PostInfoLine(connection.id, window_id, "infoMessageNotSent", {{"text", first_words(plain)}});
}

} // namespace gw
