#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/conversations.h"
#include "engine/distinguished_name.h"
#include "engine/time_stamp.h"
#include "engine/window_description.h"

namespace {

TEST(UserIdFromDn, TakesTheValueOfTheFirstPart) {
    struct Case {
        const char *dn;
        std::optional<std::string> id;
    } cases[] = {
        {"cn=jsmith,ou=sales,o=acme", "jsmith"},
        {"CN=JSmith,o=acme", "JSmith"},
        {"cn=,o=acme", ""},
        {"a=b=c,o=acme", "b=c"}, // only the first "=" separates
        {"=lead,o=acme", "lead"},
        {"cn=jsmith", std::nullopt},       // no comma at all
        {"jsmith,ou=sales", std::nullopt}, // no "=" before the comma
        {"", std::nullopt},
        {",cn=x", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gw::user_id_from_dn(c.dn), c.id) << c.dn;
}

// ctime pads a one-digit day with a space, so " 1" has to become "01", while days already two
// digits wide pass unchanged.
TEST(PresenceTimeStamp, DayHasTwoDigits) {
    EXPECT_EQ(gw::presence_time_stamp_from_ctime("Wed Jun  1 14:03:09 2005"),
              "Wed Jun 01 14:03:09 2005");
    EXPECT_EQ(gw::presence_time_stamp_from_ctime("Wed Jun 01 14:03:09 2005"),
              "Wed Jun 01 14:03:09 2005");
    EXPECT_EQ(gw::presence_time_stamp_from_ctime("Sat Jun 11 14:03:09 2005"),
              "Sat Jun 11 14:03:09 2005");
    std::string now = gw::presence_time_stamp();
    // Asserted before the index below: 24 characters is a ctime text without its newline, and
    // position 8 holds the first digit of the day.
    ASSERT_EQ(now.size(), 24u) << now;
    EXPECT_NE(now[8], ' ') << now;
}

TEST(WindowDescription, OpenAndMorphOptionsDifferOnlyInSize) {
    gw::WindowDescription open(gw::OptionsUse::Open, 3, "Alice Archer", "", false, "", "Demo User",
                               true);
    gw::WindowDescription morph(gw::OptionsUse::Morph, 3, "alice", "Alice Archer", true,
                                "Group Conversation 7", "", false);
    const WindowOptions *a = open.record()->options;
    const WindowOptions *b = morph.record()->options;
    EXPECT_EQ(a->record_size + 4, b->record_size);
#if UINTPTR_MAX == 0xFFFFFFFFu
    EXPECT_EQ(a->record_size, 100);
    EXPECT_EQ(b->record_size, 104);
#endif
    for (const WindowOptions *o : {a, b}) {
        for (int flag : o->flags)
            EXPECT_EQ(flag, 1);
        EXPECT_EQ(o->value_48, 5120);
        EXPECT_EQ(o->value_80, 1);
    }
    EXPECT_STREQ(a->own_full_name, "Demo User");
    EXPECT_EQ(b->own_full_name, nullptr); // an empty name is not sent
    EXPECT_EQ(a->on_contact_list, 1);
    EXPECT_EQ(b->on_contact_list, 0);

    const WindowRecord *r = open.record();
    EXPECT_STREQ(r->medium, "NOVELL");
    EXPECT_EQ(r->connection_id, 3);
    EXPECT_STREQ(r->name, "Alice Archer");
    EXPECT_STREQ(r->title, "Alice Archer"); // the name when no title is given
    EXPECT_STREQ(r->direction, "incoming");
    EXPECT_EQ(r->unique_name, nullptr);
    EXPECT_STREQ(morph.record()->title, "Alice Archer");
    EXPECT_STREQ(morph.record()->name, "alice");
    EXPECT_STREQ(morph.record()->direction, "outgoing");
    EXPECT_STREQ(morph.record()->unique_name, "Group Conversation 7");

    // The current form of a window names it and nothing else.
    gw::WindowDescription current(3, 42, "Group Conversation 7");
    EXPECT_EQ(current.record()->window_id, 42);
    EXPECT_STREQ(current.record()->unique_name, "Group Conversation 7");
    EXPECT_EQ(current.record()->options, nullptr);
    EXPECT_EQ(current.record()->name, nullptr);
}

TEST(Participants, NewestFirstAndCaseIgnored) {
    std::vector<std::string> list;
    gw::participant_add(list, "jsmith");
    gw::participant_add(list, "bdoe");
    EXPECT_EQ(list, (std::vector<std::string>{"bdoe", "jsmith"}));
    // The search ignores case but hands back the spelling that was stored, here "jsmith" for
    // "JSmith".
    const std::string *found = gw::participant_find(list, "JSmith");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, "jsmith");
    EXPECT_EQ(gw::participant_find(list, "carol"), nullptr);
    EXPECT_FALSE(gw::participant_remove(list, "carol"));
    EXPECT_TRUE(gw::participant_remove(list, "BDOE"));
    EXPECT_EQ(list, (std::vector<std::string>{"jsmith"}));
}

} // namespace
