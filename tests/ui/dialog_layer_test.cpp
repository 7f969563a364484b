// The dialog helpers: placement and clamping, text exchange in both modes,
// the icon drawing mode, dialog announcements, the section combo and the
// page decoration's resources.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "engine/dialog_hooks.h"
#include "hostapi/plugin_state.h"
#include "settings/settings_file.h"
#include "ui/dialog_layer.h"
#include "ui/dialogs.h"
#include "ui/preferences_pages.h"

namespace {

using gw::Placement;
using gw::Point;
using gw::Rect;

TEST(Placement, CentresAndClampsToTheScreen) {
    const gw::MonitorLayout one{1, {0, 0, 1024, 768}, {0, 0, 1024, 768}};
    const gw::MonitorLayout left_of_primary{2, {0, 0, 1024, 768}, {-1280, 0, 1024, 1024}};
    const gw::MonitorLayout unknown_virtual{2, {0, 0, 1024, 768}, {-100, -50, -100, -50}};
    struct Case {
        const char *what;
        Placement p;
        Point expected;
    } cases[] = {
        {"no reference: centred on the focused monitor's work area, even at negative x",
         {std::nullopt, {-1280, 0, 0, 1000}, {0, 0, 300, 200}, left_of_primary},
         {-790, 400}},
        {"no reference: never clamped",
         {std::nullopt, {-1280, -300, 0, 0}, {0, 0, 300, 800}, one},
         {-790, -550}},
        {"over a reference near the left edge: starts at the left edge",
         {Rect{-50, 100, 150, 300}, {}, {0, 0, 300, 100}, one},
         {0, 150}},
        {"taller than the screen: bottom on the bottom edge, top above it",
         {Rect{0, 0, 400, 400}, {}, {0, 0, 100, 1000}, one},
         {150, -232}},
        {"past the right and bottom edges: moved back in",
         {Rect{900, 700, 1100, 800}, {}, {0, 0, 200, 100}, one},
         {824, 668}},
        {"two monitors: bounds from the virtual screen's negative left edge",
         {Rect{-1400, 0, -1200, 100}, {}, {0, 0, 100, 100}, left_of_primary},
         {-1280, 0}},
        {"two monitors: a virtual size of zero falls back to the primary size",
         {Rect{900, 700, 1100, 800}, {}, {0, 0, 200, 100}, unknown_virtual},
         {724, 618}},
        {"odd sizes: each half truncated on its own",
         {Rect{0, 0, 101, 101}, {}, {0, 0, 51, 51}, one},
         {25, 25}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gw::placement_point(c.p), c.expected) << c.what;
}

TEST(IconMode, FollowsTheCommonControlsAndTheSystem) {
    struct Case {
        unsigned comctl;
        bool nt;
        int major, minor;
        gw::IconMode expected;
    } cases[] = {
        {6u << 16, false, 4, 0, gw::IconMode::ImageList},
        {(5u << 16) | 82, true, 5, 1, gw::IconMode::Masked},
        {(5u << 16) | 82, true, 5, 0, gw::IconMode::Plain},
        {(5u << 16) | 82, true, 6, 1, gw::IconMode::Plain},
        {0, false, 5, 1, gw::IconMode::Plain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gw::icon_mode_for(c.comctl, c.nt, c.major, c.minor), c.expected)
            << c.comctl << " " << c.major << "." << c.minor;
}

class DialogLayer : public uitest::DialogFixture {};

TEST_F(DialogLayer, TextsKeepTheirCharactersInWideModeAndTheBufferLimit) {
    gw::Window dialog = gw::create_dialog(102, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    gw::Window field = gw::control(dialog, 1003);
    const std::string name = "Zo\xC3\xAB \xE5\xBC\xA0\xE4\xBC\x9F"; // "Zoë 张伟"
    for (bool wide : {true, false}) {
        gw::set_wide_character_mode(wide);
        char buffer[64];
        gw::set_window_text(field, nullptr);
        EXPECT_EQ(gw::get_window_text(field, buffer, sizeof buffer), 0) << wide;
        EXPECT_STREQ(buffer, "");
    }
    gw::set_wide_character_mode(true);
    gw::set_window_text(field, name);
    EXPECT_EQ(model().text(field), name);
    char buffer[64];
    EXPECT_EQ(gw::get_window_text(field, buffer, sizeof buffer), 6); // UTF-16 units
    EXPECT_EQ(std::string(buffer), name);
    // Six characters fill 10 bytes: a buffer of 7 holds "Zoë " and no half character.
    char small[7];
    gw::get_window_text(field, small, sizeof small);
    EXPECT_STREQ(small, "Zo\xC3\xAB ");
    // The 8-bit functions lose what the code page lacks: why wide mode uses the others.
    gw::set_wide_character_mode(false);
    gw::get_window_text(field, buffer, sizeof buffer);
    EXPECT_NE(std::string(buffer), name);
    gw::set_wide_character_mode(true);
    gw::destroy_dialog(dialog);
}

TEST_F(DialogLayer, LongTextsAreCutAtTheBufferWithoutHalfCharacters) {
    gw::Window dialog = gw::create_dialog(102, nullptr, nullptr);
    gw::Window field = gw::control(dialog, 1003);
    struct Case {
        std::string text;
        size_t kept; // bytes read back through a 1024-byte buffer
    } cases[] = {
        {std::string(1023, 'a'), 1023},
        {std::string(1024, 'a'), 1023},
        {std::string(5000, 'a'), 1023},
        {[] {
             std::string s;
             for (int i = 0; i < 600; ++i)
                 s += "\xC3\xA9"; // two bytes each
             return s;
         }(),
         1022},
    };
    for (const Case &c : cases) {
        gw::set_window_text(field, c.text);
        std::string back = gw::window_text(field);
        EXPECT_EQ(back.size(), c.kept) << c.text.size();
        EXPECT_EQ(back, c.text.substr(0, c.kept)) << c.text.size();
    }
    gw::destroy_dialog(dialog);
}

TEST_F(DialogLayer, DialogsAreAnnouncedWhenMadeAndWhenRemoved) {
    gw::Window dialog = gw::create_dialog(119, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    auto added = host.last("dialogAdd");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ptr("window"), dialog);
    EXPECT_EQ(added->num("size"), static_cast<long long>(sizeof(DialogRecord))); // 8 on Windows
    gw::destroy_dialog(dialog);
    auto removed = host.last("dialogRemove");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->ptr("window"), dialog);
    EXPECT_EQ(removed->num("size"), 0);
    EXPECT_FALSE(model().exists(dialog));
    gw::destroy_dialog(dialog); // gone already: nothing more
    EXPECT_EQ(host.count("dialogRemove"), 1u);
    // A template the library lacks makes no window and announces nothing.
    EXPECT_EQ(gw::create_dialog(999, nullptr, nullptr), nullptr);
    EXPECT_EQ(host.count("dialogAdd"), 1u);
}

TEST_F(DialogLayer, SectionComboListsTheHostsSectionsInOrder) {
    host.set_sections({"Work", std::nullopt,
                       "Fr\xC3\xBC"
                       "nde"});
    gw::Window dialog = gw::create_dialog(119, nullptr, nullptr);
    gw::Window combo = gw::control(dialog, 1030);
    gw::combo_add_string(combo, "stale");
    gw::fill_section_combo(combo);
    EXPECT_EQ(model().items(combo), (std::vector<std::string>{"Work", "My Contacts",
                                                              "Fr\xC3\xBC"
                                                              "nde"}));
    gw::destroy_dialog(dialog);
}

TEST_F(DialogLayer, PlacementReadsTheWindowsAndTheFocusedMonitor) {
    gw::Window reference = gw::create_dialog(126, nullptr, nullptr);
    gw::Window dialog = gw::create_dialog(101, nullptr, nullptr); // 400 x 140 in the model
    model().move(reference, {100, 100});                          // 560 x 392
    EXPECT_EQ(gw::place_window(reference, dialog), (Point{180, 226}));
    model().set_minimised(reference, true);
    model().work_area = {-1280, 0, 0, 1000};
    EXPECT_EQ(gw::place_window(reference, dialog), (Point{-840, 430}));
    model().monitor_found = false;
    model().primary_work = {0, 0, 800, 600};
    EXPECT_EQ(gw::place_window(nullptr, dialog), (Point{200, 230}));
}

TEST_F(DialogLayer, PagesDrawTheirIconsAndReleaseThemWithThePage) {
    gw::find_or_create_profile("demo");
    gw::dialog_hooks().open_preferences("demo", nullptr);
    EXPECT_EQ(model().themed_pages, 4);
    EXPECT_EQ(model().live_icons, 5); // 107; 140 and 153; 139; 138
    EXPECT_EQ(model().live_image_lists, 4);
    gw::Window connection = only(129);
    // The page's own paint handler draws both icons, the last at (15, 70).
    gw::connection_page_proc(connection, gw::msg::Paint, 0, 0);
    EXPECT_EQ(model().draws[gw::IconMode::ImageList], 2);
    EXPECT_EQ(model().last_draw, (Point{30, 140}));
    gw::close_plugin_dialogs();
    EXPECT_EQ(model().live_icons, 0);
    EXPECT_EQ(model().live_image_lists, 0);
}

} // namespace
