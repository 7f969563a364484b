// What every engine test starts from: the test host attached in-process, the
// English texts loaded, no accounts, no connections, no section contacts.
#ifndef GW_TESTS_ENGINE_ENGINE_FIXTURE_H
#define GW_TESTS_ENGINE_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "host/temp_dir.h"
#include "host/test_host.h"
#include "settings/account_profile.h"

namespace enginetest {

using gw::testing::Call;
using gw::testing::TestHost;

// Build paths arrive as Unix paths; Wine shows the Unix root as drive Z:.
using gw::testing::host_path;

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A listed account with the given settings applied.
    gw::AccountProfile *account(const std::string &name,
                                const std::function<void(gw::AccountProfile &)> &set = {});
    // Texts of the info lines posted into the status window (or `window`)
    // of connection `id`, in order.
    std::vector<std::string> lines(int id, int window = -1) const;
    // Waits until `text` is among those lines.
    bool wait_for_line(int id, const std::string &text, int window = -1) const;
    // Polls `cond` until it holds (generous timeout).
    static bool eventually(const std::function<bool()> &cond,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Ends the worker and frees every registry record the test left.
    void clear_engine();

    TestHost host;
};

} // namespace enginetest

#endif
