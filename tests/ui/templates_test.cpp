// The English dialog templates: every control the dialogs use is there with
// its id and kind, the password is masked, and the dialogs behave as Windows
// users expect (default and cancel buttons, one mnemonic per letter, fields
// inside their dialog).
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "dialog_fixture.h"

namespace {

using gw::ControlKind;

// One required control. An id is unique only within its dialog: 1001 is an edit field in 101 but a
// static text in 103, so both numbers are needed to find it.
struct Expected {
    int dialog;
    int id;
    ControlKind kind;
};

// Ids 1 and 2 are the Windows numbers for OK and Cancel. A control that dialog code starts to use
// needs a row here, or its loss from the template goes unnoticed by the next test.
constexpr Expected kControls[] = {
    {101, 1001, ControlKind::Edit},     {101, 1000, ControlKind::ComboBox},
    {101, 1, ControlKind::Button},      {101, 2, ControlKind::Button},
    {102, 1004, ControlKind::Edit},     {102, 1061, ControlKind::Edit},
    {102, 1003, ControlKind::Edit},     {102, 1, ControlKind::Button},
    {102, 2, ControlKind::Button},      {103, 1002, ControlKind::Edit},
    {103, 1001, ControlKind::Static},   {103, 1000, ControlKind::CheckBox},
    {103, 1, ControlKind::Button},      {103, 2, ControlKind::Button},
    {104, 1061, ControlKind::Edit},     {104, 1063, ControlKind::Edit},
    {104, 1003, ControlKind::Button},   {119, 1019, ControlKind::Edit},
    {119, 1030, ControlKind::ComboBox}, {119, 1, ControlKind::Button},
    {119, 2, ControlKind::Button},      {126, 1032, ControlKind::Tab},
    {126, 1036, ControlKind::Edit},     {126, 1, ControlKind::Button},
    {126, 2, ControlKind::Button},      {127, 1033, ControlKind::Edit},
    {127, 1001, ControlKind::Edit},     {127, 1048, ControlKind::ComboBox},
    {127, 1035, ControlKind::CheckBox}, {129, 1011, ControlKind::Edit},
    {129, 1012, ControlKind::Edit},     {129, 1063, ControlKind::Edit},
    {129, 1064, ControlKind::Edit},     {129, 1030, ControlKind::CheckBox},
    {129, 1031, ControlKind::CheckBox}, {129, 1013, ControlKind::Button},
    {129, 1041, ControlKind::Button},   {130, 1005, ControlKind::ListBox},
    {130, 1004, ControlKind::ListBox},  {130, 1037, ControlKind::Static},
    {130, 1038, ControlKind::Static},   {130, 1039, ControlKind::Static},
    {130, 1006, ControlKind::Button},   {130, 1007, ControlKind::Button},
    {130, 1008, ControlKind::Button},   {130, 1009, ControlKind::Button},
    {137, 1130, ControlKind::CheckBox}, {137, 1166, ControlKind::CheckBox},
    {137, 1003, ControlKind::CheckBox}, {137, 1041, ControlKind::Button},
};

// Missing templates and controls stop the test, because the following lines dereference what was
// found. A wrong kind is only recorded, so one run lists all of them.
TEST(Templates, HoldEveryControlWithItsKind) {
    auto templates = uitest::english_templates();
    for (const Expected &e : kControls) {
        auto t = templates.find(e.dialog);
        ASSERT_NE(t, templates.end()) << "template " << e.dialog;
        const gw::ControlTemplate *c = t->second.find(e.id);
        ASSERT_NE(c, nullptr) << e.dialog << "/" << e.id;
        EXPECT_EQ(c->kind, e.kind) << e.dialog << "/" << e.id;
    }
    // Indexing and dereferencing without a check relies on the loop above: the pairs used from
    // here on also have rows in kControls, so a missing one has already ended the test.
    EXPECT_TRUE(templates[127].find(1001)->has_style("ES_PASSWORD"));
    // Fields the user never sees: the ids the buttons act on.
    for (auto [dialog, id] : {std::pair{101, 1001}, {103, 1002}, {119, 1019}, {126, 1036}})
        EXPECT_TRUE(templates[dialog].find(id)->hidden()) << dialog << "/" << id;
    // Combo boxes that take typed text have an edit field.
    for (auto [dialog, id] : {std::pair{101, 1000}, {119, 1030}, {127, 1048}})
        EXPECT_TRUE(templates[dialog].find(id)->has_style("CBS_DROPDOWN")) << dialog << "/" << id;
}

// Checks layout and keyboard rules per template. Mnemonics and default buttons are counted afresh
// for each one, so the same letter may occur in two different dialogs.
TEST(Templates, BehaveAsWindowsDialogsDo) {
    for (const auto &[id, t] : uitest::english_templates()) {
        std::set<char> mnemonics;
        int defaults = 0;
        for (const gw::ControlTemplate &c : t.controls) {
            // default_button adds 1 when set, so the sum is the number of default buttons.
            defaults += c.default_button;
            EXPECT_LE(c.x + c.width, t.width) << id << "/" << c.id << " sticks out";
            // A combo box's height includes its drop-down list.
            if (c.kind != ControlKind::ComboBox) {
                // Edges may touch: a control at y 90 with height 10 fits a template of height 100,
                // but height 11 sticks out.
                EXPECT_LE(c.y + c.height, t.height) << id << "/" << c.id << " sticks out";
            }
            EXPECT_GE(c.x, 7) << id << "/" << c.id << " inside the margin";
            size_t amp = c.text.find('&');
            // Without an ampersand, or with one as the last character, there is no letter to
            // check. The position rules above have already been applied by then.
            if (amp == std::string::npos || amp + 1 >= c.text.size()) continue;
            // "&Save" and "&send" both give 's', as Windows ignores case here. The cast to
            // unsigned char is needed because tolower is undefined for negative values, which
            // bytes above 127 can be.
            char key = static_cast<char>(std::tolower(static_cast<unsigned char>(c.text[amp + 1])));
            // insert() reports false when the letter is already in the set, which is the clash
            // being looked for.
            EXPECT_TRUE(mnemonics.insert(key).second)
                << id << ": '" << key << "' used twice (" << c.text << ")";
        }
        // Child pages sit inside a parent that supplies the OK and Cancel buttons and the caption,
        // so the remaining rules apply to top-level dialogs only.
        if (t.child) continue;
        EXPECT_EQ(defaults, 1) << id << " needs one default button";
        EXPECT_NE(t.find(2), nullptr) << id << " needs a cancel button";
        EXPECT_FALSE(t.caption.empty()) << id;
    }
}

} // namespace
