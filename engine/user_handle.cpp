#include "engine/user_handle.h"

#include <mutex>

#include "engine/service_library.h"

namespace gw {

UserHandle::UserHandle(Connection &connection)
    : lock_(connection.user_lock), user_(connection.user.load()) {}

void log_out_and_release_user(Connection &connection) {
    NMUSER user = connection.user.load();
    if (!user) return;
    nm().NMLogout(user);
    {
        // Waits for the holders of a UserHandle; later ones find none.
        std::unique_lock<std::shared_mutex> lock(connection.user_lock);
        user = connection.user.exchange(nullptr);
    }
    if (user) nm().NMReleaseUser(&user);
}

} // namespace gw
