#include "engine/dialog_hooks.h"

namespace gw {

DialogHooks &dialog_hooks() {
    static DialogHooks hooks;
    return hooks;
}

} // namespace gw
