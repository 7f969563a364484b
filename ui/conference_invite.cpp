#include "ui/conference_invite.h"

#include <cstdlib>

namespace gw {

// Invitations are not answered yet: the string is only freed.
int handle_open_conference_ask(char *data) {
    std::free(data);
    return 0;
}

} // namespace gw
