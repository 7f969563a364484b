#include "engine/user_handle.h"

#include <mutex>

#include "engine/service_library.h"

namespace gw {

UserHandle::UserHandle(Connection &connection) : connection_(connection) {
    std::lock_guard<std::mutex> lock(connection.user_mutex);
    user_ = connection.user.load();
    if (user_) ++connection.user_holders;
}

UserHandle::~UserHandle() {
    if (!user_) return;
    {
        std::lock_guard<std::mutex> lock(connection_.user_mutex);
        --connection_.user_holders;
    }
    connection_.user_let_go.notify_all();
}

void log_out_and_release_user(Connection &connection) {
    NMUSER user = connection.user.load();
    if (!user) return;
    nm().NMLogout(user);
    {
        std::unique_lock<std::mutex> lock(connection.user_mutex);
        // From here on a new UserHandle gets none; those given it are waited for.
        user = connection.user.exchange(nullptr);
        connection.user_let_go.wait(lock, [&] { return connection.user_holders == 0; });
    }
    if (user) nm().NMReleaseUser(&user);
}

} // namespace gw
