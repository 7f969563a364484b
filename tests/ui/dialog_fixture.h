// Dialog tests: the engine fixture with the control model as the window
// system, its dialogs built from the English resource script, the dialogs
// installed and wide-character mode on.
#ifndef GW_TESTS_UI_DIALOG_FIXTURE_H
#define GW_TESTS_UI_DIALOG_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "simulated_fixture.h"
#include "ui/control_model.h"

namespace uitest {

// The English templates.
std::map<int, gw::DialogTemplate> english_templates();

// Installs a fresh model and the dialogs; on leaving, closes what the test
// left open and uninstalls the model.
class ModelScope {
  public:
    ModelScope();
    ~ModelScope();
    gw::ControlModel &model() { return *model_; }

  private:
    std::unique_ptr<gw::ControlModel> model_;
};

template <typename Base> class DialogFixtureOf : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        scope = std::make_unique<ModelScope>();
    }
    void TearDown() override {
        scope.reset();
        Base::TearDown();
    }
    gw::ControlModel &model() { return scope->model(); }
    // The only open dialog of a template (fails the test when not exactly one).
    gw::Window only(int template_id);
    // The texts of the message boxes shown so far.
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const auto &b : this->host.boxes())
            out.push_back(b.text);
        return out;
    }
    std::unique_ptr<ModelScope> scope;
};

template <typename Base> gw::Window DialogFixtureOf<Base>::only(int template_id) {
    std::vector<gw::Window> open = model().dialogs(template_id);
    EXPECT_EQ(open.size(), 1u) << "template " << template_id;
    return open.empty() ? nullptr : open.front();
}

using DialogFixture = DialogFixtureOf<enginetest::EngineFixture>;
using SimulatedDialogFixture = DialogFixtureOf<enginetest::SimulatedFixture>;

} // namespace uitest

#endif
