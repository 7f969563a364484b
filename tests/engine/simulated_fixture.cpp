/*
 * Binds the simulated service for each test and checks afterwards that the engine gave back what
 * it took. The library is bound first, since the calls through gw::nm() depend on it, and unbound
 * only after the engine has stopped and the handles were counted. The helpers wait for the worker
 * to reach a state instead of assuming it.
 */
#include "simulated_fixture.h"

#include <vector>

#include "engine/engine.h"
#include "engine/service_library.h"
#include "platform/platform.h"
#include "simulator/nmsim_control.h"

namespace enginetest {

void SimulatedFixture::SetUp() {
    EngineFixture::SetUp();
    ASSERT_TRUE(gw::bind_service_library(platform::module_directory()));
    ASSERT_EQ(NMSimReset(), 0);
    ASSERT_EQ(NMSimLoadDefaultWorld(), 0);
    ASSERT_EQ(NMSimSetManualClock(1), 0);
    ASSERT_EQ(gw::nm().NMInitialize(), 0);
    ASSERT_EQ(gw::nm().NMSetTextEncoding(0), 0);
}

void SimulatedFixture::TearDown() {
    // Handles still in use by a running worker would be counted as leaks, so the engine stops
    // first and the simulator then gets up to 20 seconds to become idle.
    stop_like_the_frame();
    NMSimWaitIdle(20000);
    EXPECT_EQ(NMSimLiveHandles(), 0) << [] {
        std::vector<char> report(1 << 16);
        NMSimLiveHandleReport(report.data(), static_cast<int>(report.size()));
        return std::string(report.data());
    }();
    EXPECT_EQ(NMSimDoubleReleases(), 0);
    gw::nm().NMDeInitialize();
    gw::unbind_service_library();
    EngineFixture::TearDown();
}

void SimulatedFixture::stop_like_the_frame() {
    gw::engine_note_section_contacts();
    gw::engine_request_remove_all();
    // Only a running worker frees the connections; without one this wait could not succeed.
    if (gw::worker_running()) {
        EXPECT_TRUE(eventually([] { return gw::engine_connections_empty(); }));
    }
    gw::engine_release_noted_section_contacts();
    gw::stop_worker();
}

gw::ConnectionPtr SimulatedFixture::online(const std::string &user) {
    gw::ConnectionPtr c;
    EXPECT_TRUE(eventually([&] { return (c = gw::find_connection_by_user(user)) != nullptr; }));
    if (!c) return nullptr;
    EXPECT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
    return c;
}

std::string SimulatedFixture::call_log() {
    int size = NMSimCallLog(nullptr, 0);
    // The first call yields the length; one byte more is for the terminating zero.
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    NMSimCallLog(buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data());
}

} // namespace enginetest
