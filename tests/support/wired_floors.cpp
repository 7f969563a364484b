// Linked into every test program that carries the plug-in code: the floors
// are wired before any test runs, as the plug-in's lifecycle does on the
// first event it receives, so that tests driving one floor directly see the
// upper floors behind the callbacks and hooks.
#include "plugin/wiring.h"

namespace {
const bool g_wired = (gw::wire_floors(), true);
} // namespace
