// The world description (nmsim.json and NMSimLoadWorld): JSON text in,
// a ready server out, or an error message that names the place of the fault.
#ifndef GW_SIMULATOR_WORLD_H
#define GW_SIMULATOR_WORLD_H

#include <string>

#include "simulator/model.h"

namespace nmsim {

// `name` starts error messages (a file name, or "world").
bool build_world(const std::string &text, const std::string &name, Server &out, std::string &error);
// Adds one user (an element of "users") to a server; his contacts, privacy
// entries and rules may name only users the server knows already.
bool add_user_from_json(const std::string &text, Server &sv, std::string &error);

// The built-in default world (default_world.cpp).
const char *default_world_json();

} // namespace nmsim

#endif
