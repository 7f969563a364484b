// The test host with the plug-in's code linked into the test: the plug-in
// sends through the host_send it was given, and is driven in place.
#include <gtest/gtest.h>

#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "plugin/lifecycle.h"

namespace {

using gw::testing::TestHost;

int GW_CDECL dispatch(char *event, void *data) { return gw::plugin_main_dispatch(event, data); }

TEST(InProcess, PluginRequestsReachTheHostWithThePluginsIdentifier) {
    TestHost host;
    gw::set_host_send(TestHost::send_function());
    auto w = gw::make_record<WindowRecord>();
    w.medium = gw::medium_field();
    EXPECT_EQ(gw::host_send("messageOpen", &w), 1);
    gw::set_host_send(nullptr);
    auto c = host.last("messageOpen");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->plugin_id, gw::kPluginId);
    EXPECT_EQ(c->str("medium"), "NOVELL");
}

TEST(InProcess, LinkedPluginIsDrivenThroughItsEntryFunction) {
    TestHost host;
    host.set_entry_points(nullptr, dispatch);
    // Not a lifecycle event of the plug-in: ignored, and nothing is sent.
    EXPECT_EQ(host.call_main("noSuchEvent"), 0);
    EXPECT_TRUE(host.calls().empty());
    // "stop" before any "load" does nothing.
    EXPECT_EQ(host.call_main("stop"), 0);
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
