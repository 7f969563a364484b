// Conversations end to end: the plug-in's code in this process, driven
// through its lifecycle by the test host, logged into the simulated service
// (loaded from this program's directory) with the default world and the
// simulator's clock moved by hand.
#ifndef GW_TESTS_CONVERSATIONS_CONVERSATION_FIXTURE_H
#define GW_TESTS_CONVERSATIONS_CONVERSATION_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "host/temp_dir.h"
#include "host/test_host.h"
#include "settings/account_profile.h"
#include "settings/language.h"

namespace convtest {

using gw::testing::Call;
using gw::testing::TestHost;

class Conversations : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Logs `user` (password = user id) in and waits until it is online.
    gw::ConnectionPtr connect(const std::string &user,
                              const std::function<void(gw::AccountProfile &)> &set = {});
    // Runs the simulator's scheduled peer actions due within `ms`.
    void advance(int ms);

    // ---- host requests, as the host makes them on its UI thread ----------
    int medium(const char *event, void *record);
    // "medium_windowRequest" for `contact`; the window's id.
    int open_window(const gw::Connection &c, const std::string &contact);
    void send_html(const gw::Connection &c, int window_id, const std::string &html);
    void typing(int window_id, bool typing);
    void close_window(int window_id);

    // ---- what the host saw -------------------------------------------------
    // Waits for a call of `event` after `after` matching `pred`.
    std::optional<Call> wait(const std::string &event, std::function<bool(const Call &)> pred,
                             uint64_t after = 0);
    // Waits for the "messageReceive" of a message (not an info line) on
    // connection `conn`.
    std::optional<Call> wait_message(int conn, uint64_t after = 0);
    // Waits for the info line `text` in window `window` (-1: status window).
    std::optional<Call> wait_line(int conn, int window, const std::string &text,
                                  uint64_t after = 0);
    // Info lines of `conn` in window `window` (-1: status window), in order.
    std::vector<std::string> lines(int conn, int window) const;
    // Polls `cond` until it holds.
    static bool eventually(const std::function<bool()> &cond,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits until the simulator has delivered every queued event.
    static void settle();

    // An info line as the host gets it: the localised text of `key`, filled
    // and HTML-escaped.
    static std::string line(const char *key, gw::TextParams params = {});

    // The strings the worker asked the host to hand back to the plug-in
    // ("pluginExternalSend"), in order; the host delivers them with pump().
    std::vector<std::string> echoes() const;
    bool wait_for_echoes(size_t count);

    // Ends the plug-in ("stop") and reports handles the simulator still has out.
    void stop_plugin();

    TestHost host;
    std::unique_ptr<gw::testing::TempDir> settings;
    bool stopped = false;
};

} // namespace convtest

#endif
