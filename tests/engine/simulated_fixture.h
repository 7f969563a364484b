// Engine tests against the simulated service: the library is bound from the
// test program's own directory (where the simulator target puts it), with
// its default world and a manual clock, so that the world's scripted peers
// act only when a test moves the clock.
#ifndef GW_TESTS_ENGINE_SIMULATED_FIXTURE_H
#define GW_TESTS_ENGINE_SIMULATED_FIXTURE_H

#include <string>

#include "engine_fixture.h"

namespace enginetest {

class SimulatedFixture : public EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The frame's "stop" steps 2 to 5 and 7: every connection logged out and
    // freed, the section contacts released, the worker ended.
    void stop_like_the_frame();
    // The connection of `user` once it is logged in.
    gw::ConnectionPtr online(const std::string &user);
    // The simulator's call log.
    static std::string call_log();
};

} // namespace enginetest

#endif
