#include "engine/engine_hooks.h"

namespace gw {

EngineHooks &engine_hooks() {
    static EngineHooks hooks;
    return hooks;
}

} // namespace gw
