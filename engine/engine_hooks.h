// What the engine asks of the floors above it. The worker raises the tray
// alert of the ui floor and registers the event callback of the events floor
// with every login; those floors sit above the engine, so the plug-in's
// wiring fills this table before the worker starts and the engine calls
// through it. An empty entry means the floor is absent (a test without it):
// no alert is raised, and logins register no event callback.
//
// Owner: filled once on the host's thread before the worker starts; only
// read afterwards, from any thread.
#ifndef GW_ENGINE_ENGINE_HOOKS_H
#define GW_ENGINE_ENGINE_HOOKS_H

#include "engine/nmenv1.h"

namespace gw {

struct EngineHooks {
    // The service library's event callback; the user data is the connection id.
    NMEventCallback event_callback = nullptr;
    // Raises the alert of an account that has used up its connection attempts.
    void (*reconnect_alert)(int connection_id) = nullptr;
};

// The process-wide table.
EngineHooks &engine_hooks();

} // namespace gw

#endif
