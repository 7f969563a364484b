// The registry's global lists, for the engine's own files. Everything here is
// guarded by the registry lock (registry.h).
#ifndef GW_ENGINE_REGISTRY_INTERNAL_H
#define GW_ENGINE_REGISTRY_INTERNAL_H

#include <memory>
#include <vector>

#include "engine/registry.h"

namespace gw::registry_detail {

extern std::vector<ConnectionPtr> g_connections;                    // newest first
extern std::vector<std::unique_ptr<ConferenceEntry>> g_conferences; // newest first
// Never reused while the module is loaded.
extern int g_next_connection_id;

} // namespace gw::registry_detail

#endif
