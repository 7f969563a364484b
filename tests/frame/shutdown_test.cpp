// "stop" and "unload" while the worker is stuck in a service call (a login to
// a server that does not answer): "stop" returns without it, the module is
// unloaded, and when the call returns at last nothing runs into unmapped code
// — a later session in the same process works as usual.
#include <gtest/gtest.h>

#include <string>

#include "host/temp_dir.h"
#include "host/test_host.h"
#include "platform/platform.h"
#include "simulator/nmsim_control.h"

using gw::testing::TempDir;
using gw::testing::TestHost;

namespace {

std::string module_path() { return platform::module_directory() + gw::testing::kPluginFileName; }

constexpr int kGenerousMs = 20000;

// One host session with the demo account connecting at start.
struct Session {
    TempDir settings{"gw-shutdown"};
    TestHost host;

    bool begin() {
        std::string error;
        if (!host.load(module_path(), &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        host.set_directories(settings.dir(), gw::testing::host_path(GW_LANGUAGE_DIR));
        if (!gw::testing::write_file(settings.path() / "novell.ini",
                                     "[novell]\r\n[profile 0]\r\nusername=demo\r\n"
                                     "password=demo\r\nserver=sim.local\r\nport=8300\r\n"
                                     "auto_connect=1\r\n"))
            return false;
        host.call_main("load");
        host.call_main("start");
        return true;
    }
    void end() {
        host.call_main("stop");
        host.call_main("unload");
        host.unload_module();
    }
};

TEST(Shutdown, StopAndUnloadLeaveALoginThatDoesNotReturn) {
    ASSERT_EQ(NMSimHoldCalls("NMLogin", 1), 0);
    {
        Session first;
        ASSERT_TRUE(first.begin());
        ASSERT_EQ(NMSimWaitHeld(1, kGenerousMs), 0); // the worker is inside the login
        first.end();
        EXPECT_EQ(first.host.count("mediumRemove"), 1u);
        EXPECT_EQ(NMSimWaitHeld(1, 0), 0); // stop did not wait for it
    }
    // The server answers at last, into a module the host has let go of.
    ASSERT_EQ(NMSimHoldCalls("NMLogin", 0), 0);
    ASSERT_EQ(NMSimWaitHeld(0, kGenerousMs), 0);

    // The next session's worker takes over once the old one has left.
    Session second;
    ASSERT_TRUE(second.begin());
    EXPECT_TRUE(second.host
                    .wait_for("messageReceive",
                              [](const gw::testing::Call &c) {
                                  return c.str("text").find("now connected") != std::string::npos;
                              })
                    .has_value());
    second.end();
}

} // namespace
