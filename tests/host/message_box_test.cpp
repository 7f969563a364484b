// Message boxes of the plug-in reach the host through the hook the test
// program exports; the test host records them and answers from a script.
#include <gtest/gtest.h>

#include "host/test_host.h"
#include "platform/platform.h"

namespace {

using gw::testing::TestHost;

TEST(MessageBox, PlatformBoxesReachTheHostAndTakeScriptedAnswers) {
    TestHost host;
    host.queue_box_answers({platform::ID_YES, platform::ID_NO});
    int owner = 0;
    const struct {
        void *owner;
        const char *text;
        unsigned style;
        int answer;
    } cases[] = {
        {nullptr, "Delete the settings?", platform::MB_YESNO_, platform::ID_YES},
        {&owner,
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         platform::MB_YESNO_ | platform::MB_ICONWARNING_, platform::ID_NO},
        // The script is used up: OK for a plain box, No for a question.
        {nullptr, "Server unreachable", platform::MB_ICONERROR_, platform::ID_OK},
        {nullptr, "Really?", platform::MB_YESNO_, platform::ID_NO},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::message_box(c.owner, c.text, "Notice", c.style, true), c.answer)
            << c.text;

    auto boxes = host.boxes();
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].owner, cases[i].owner);
        EXPECT_EQ(boxes[i].text, cases[i].text);
        EXPECT_EQ(boxes[i].caption, "Notice");
        EXPECT_EQ(boxes[i].style, cases[i].style);
        EXPECT_EQ(boxes[i].answer, cases[i].answer);
    }
}

TEST(MessageBox, WithoutAHostTheHookGivesTheDefaultAnswers) {
    { TestHost gone; }
    EXPECT_EQ(platform::message_box(nullptr, "t", "c", platform::MB_YESNO_, true), platform::ID_NO);
    EXPECT_EQ(platform::message_box(nullptr, "t", "c", platform::MB_OK_, false), platform::ID_OK);
    TestHost host;
    host.queue_box_answers({platform::ID_YES});
    EXPECT_EQ(platform::message_box(nullptr, "t", "c", platform::MB_YESNO_, true),
              platform::ID_YES);
}

} // namespace
