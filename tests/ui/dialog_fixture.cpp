#include "dialog_fixture.h"

#include <fstream>
#include <sstream>

#include "engine/dialog_hooks.h"
#include "hostapi/plugin_state.h"
#include "ui/dialogs.h"

namespace uitest {

std::map<int, gw::DialogTemplate> english_templates() {
    std::ifstream in(gw::testing::host_path(GW_RESOURCE_SCRIPT), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return gw::parse_dialog_templates(text.str());
}

ModelScope::ModelScope() : model_(std::make_unique<gw::ControlModel>(english_templates())) {
    gw::set_window_api(model_.get());
    gw::set_wide_character_mode(true);
    gw::install_dialogs();
}

ModelScope::~ModelScope() {
    gw::close_plugin_dialogs();
    for (gw::Window w : model_->dialogs())
        model_->destroy(w);
    gw::dialog_hooks() = gw::DialogHooks{};
    gw::set_window_api(nullptr);
}

} // namespace uitest
