// Fills the tables through which the lower floors reach the upper ones: the
// handlers behind the host callbacks (hostapi) and the engine's hooks. Runs
// once per process (later calls do nothing), on the host's thread before the
// worker starts; the lifecycle calls it on every event it receives.
#ifndef GW_PLUGIN_WIRING_H
#define GW_PLUGIN_WIRING_H

namespace gw {

void wire_floors();

} // namespace gw

#endif
