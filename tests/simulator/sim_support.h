// Test support for the simulated service: an event recorder that reads every
// getter inside the callback (the event handle dies with it), logged-in
// clients, and a fixture that starts each test from a fresh world with a
// manual clock.
#ifndef GW_TESTS_SIMULATOR_SIM_SUPPORT_H
#define GW_TESTS_SIMULATOR_SIM_SUPPORT_H

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/nmenv1.h"
#include "simulator/nmsim_control.h"

namespace simtest {

inline constexpr const char *kAgent = "Quorvane/3.0";

// What one event offered, read during its callback. rc fields hold the
// getters' results (0 = success).
struct Seen {
    unsigned type = 0;
    int contact_rc = -1, source_rc = -1, conference_rc = -1, message_rc = -1;
    std::string source;
    std::string contact_id, contact_dn, contact_display_id, contact_display_name;
    int status = -1;
    std::string status_text;
    std::string text;
    // The event's conference (or the message's), kept until the inbox is cleared.
    NMCONFERENCE conference = nullptr;

    unsigned low() const { return type & 0xFFFFu; }
};

class Inbox {
  public:
    void add(Seen s);
    std::vector<Seen> all();
    std::vector<Seen> of_type(unsigned low_type);
    // Waits (10 s at most) until `count` events of the type arrived.
    bool wait_type(unsigned low_type, size_t count = 1);
    // Takes the conference of the n-th event of the type out of the inbox:
    // the caller owns it now (nullptr when there is none).
    NMCONFERENCE take_conference(unsigned low_type, size_t n = 0);
    // Releases the kept conferences and forgets everything.
    void clear();
    // Runs inside the callback, after the getters (may be empty).
    std::function<void(NMEVENT, unsigned)> hook;
    // Guards hook and the recorded events: the library's event thread writes,
    // the test's threads read.
    std::mutex mu;

  private:
    std::condition_variable cv_;
    std::vector<Seen> events_;
};

Inbox &inbox(int slot);
int NM_CALL record_event(NMEVENT event, unsigned int type, int user_data);

struct Client {
    NMUSER user = nullptr;
    int slot = 0;
    int login(const char *id, const char *password, const char *server = "im.ostrevan.example",
              const char *agent = kAgent);
    void logout();
    // The event inbox of this client.
    Inbox &events() { return inbox(slot); }
};

std::string dn(const char *id);

// Each test: library reset, its world loaded, manual clock, every event type
// with high bits set, library initialised.
class SimTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The world of the test; nullptr: the default world.
    virtual const char *world() const { return nullptr; }
    Client &client(int slot) { return clients_[slot]; }
    // Logs client `slot` in and expects success.
    Client &logged_in(int slot, const char *id, const char *password);
    static void idle() { ASSERT_EQ(NMSimWaitIdle(10000), 0); }

  private:
    Client clients_[4];
};

// The folder tree of a logged-in user as "folder: id/display name/status, ...".
std::string contact_list(NMUSER user);

} // namespace simtest

#endif
