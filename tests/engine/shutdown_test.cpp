// Stopping while the worker is busy elsewhere: an error box it raised is
// still open, and the worker must end without waiting for the user.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "engine/engine.h"
#include "engine/queue_command.h"
#include "host/message_box_hook.h"
#include "simulated_fixture.h"

namespace enginetest {
namespace {

// A user who leaves the box open until the test answers it.
class SlowUser {
  public:
    SlowUser() {
        gw::testing::set_message_box_handler(
            [this](void *, const char *text, const char *, unsigned) {
                std::unique_lock<std::mutex> lock(mutex_);
                text_ = text ? text : "";
                open_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return answered_; });
                open_ = false;
                changed_.notify_all();
                return 1;
            });
    }
    ~SlowUser() {
        answer();
        wait([this] { return !open_; });
        gw::testing::set_message_box_handler({});
    }
    bool wait_open() {
        return wait([this] { return open_; });
    }
    bool is_open() {
        std::lock_guard<std::mutex> lock(mutex_);
        return open_;
    }
    std::string text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    void answer() {
        std::lock_guard<std::mutex> lock(mutex_);
        answered_ = true;
        changed_.notify_all();
    }

  private:
    template <class Pred> bool wait(Pred pred) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), pred);
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool answered_ = false;
    std::string text_;
};

class Shutdown : public SimulatedFixture {};

TEST_F(Shutdown, StopEndsTheWorkerWhileItsErrorBoxIsOpen) {
    account("demo", [](gw::AccountProfile &a) {
        a.password = "demo";
        a.server = "sim.example";
        a.auto_connect = 1;
    });
    gw::start_worker();
    gw::ConnectionPtr c = online("demo");
    ASSERT_TRUE(c);
    SlowUser user;
    // The service knows no user "nobody": the add fails and raises the box.
    gw::queue_command(*c, "-4:Friends:nobody");
    ASSERT_TRUE(user.wait_open());
    EXPECT_NE(user.text().find("nobody"), std::string::npos);

    stop_like_the_frame();
    EXPECT_FALSE(gw::worker_running());
    EXPECT_TRUE(user.is_open()); // the worker did not wait for the answer
}

} // namespace
} // namespace enginetest
