// Turning a conversation window from private into group and back with the
// host's "messageMorph".
#ifndef GW_ENGINE_WINDOW_MORPH_H
#define GW_ENGINE_WINDOW_MORPH_H

#include <string>

#include "engine/conversations.h"
#include "engine/registry.h"

namespace gw {

// A third person joined the private conversation `view`: the window becomes
// a group window listing the partner and, when it is someone else, the
// joining person (`joining_id` their user id, shown by display id and name).
void morph_to_group(Connection &connection, const ConversationView &view,
                    const std::string &joining_id, const std::string &display_id,
                    const std::string &display_name);

// The group conversation `view` fell back to the one participant left (the
// leaving person shown by display id and name): the window becomes that
// participant's private window.
void morph_to_private(Connection &connection, const ConversationView &view,
                      const std::string &display_id, const std::string &display_name);

} // namespace gw

#endif
