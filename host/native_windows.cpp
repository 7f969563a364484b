#include "host/native_windows.h"

#include "host/dialog_script.h"
#include "ui/dialog_templates.h"

namespace gw::gwhost {

ControlModel &native_windows() {
    // Never destroyed: the plug-in's module may still point into it while
    // the process ends.
    static ControlModel *const model = new ControlModel(parse_dialog_templates(dialog_script()));
    return *model;
}

} // namespace gw::gwhost
