// Messages and typing notices the user sends from a conversation window:
// each becomes a command for the connection's worker.
#include <optional>
#include <string>

#include "engine/conversations.h"
#include "engine/queue_command.h"
#include "hostapi/host_api.h"
#include "hostapi/host_record.h"
#include "hostapi/plugin_state.h"
#include "requests/medium_handlers.h"
#include "requests/outgoing_text.h"

namespace gw {

namespace {

int queue_typing(void *record, const char *word) {
    auto *rec = static_cast<EditEventRecord *>(record);
    if (!rec || !has_field(rec, &EditEventRecord::window_id)) return 0;
    std::optional<ConversationView> window = conversation_by_window(rec->window_id);
    if (!window) return 0;
    ConnectionPtr connection = find_connection(window->connection_id);
    if (!connection) return 0;
    queue_command(*connection, "-1:" + std::to_string(window->window_id) + ":" + word);
    return 0;
}

} // namespace

int on_message_send(void *record) {
    auto *rec = static_cast<MessageRecord *>(record);
    if (!rec || !has_field(rec, &MessageRecord::window_id)) return 0;
    ConnectionPtr connection = find_connection(rec->connection_id);
    std::optional<ConversationView> window = conversation_by_window(rec->window_id);
    // A window closed meanwhile, or an unknown connection: nothing is sent.
    if (!connection || !window) return 0;
    const char *html = field_or(rec, &MessageRecord::text);
    std::string text = outgoing_message_text(html ? html : "", wide_character_mode());
    // The text of a message command is not escaped: it is all after the first colon.
    queue_command(*connection, std::to_string(window->window_id) + ":" + text);
    return 0;
}

int on_user_typing(void *record) { return queue_typing(record, "isTyping"); }

int on_user_not_typing(void *record) { return queue_typing(record, "isNotTyping"); }

} // namespace gw
