// The own status as the peers see it on the simulated server: the host's
// status menu (every status but "Available" is away, automatic changes never
// end an away the user chose) and the connection menu's direct commands.
#include <optional>
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "engine/connection_control.h"
#include "hostapi/host_api.h"
#include "menu_walk.h"
#include "simulator/nmsim_control.h"

namespace {

using Status = convtest::Conversations;

// A user's status code and status text as the simulated server reports them, filled by shown() and
// compared with the tables below.
struct Shown {
    int code;
    std::string text;
};

Shown shown(const char *user) {
    // The code starts at -1, which no table row expects, so a query that fills in nothing fails
    // the comparison instead of passing by chance.
    Shown s{-1, {}};
    char text[256] = {};
    NMSimUserStatus(user, &s.code, text, sizeof text);
    s.text = text;
    return s;
}

// The optional keeps "no saved text" apart from an empty one. The away row with has_message 0
// depends on it: peers see "back soon", but nothing is saved.
std::optional<std::string> saved_text(const gw::Connection &c) {
    return gw::profile_snapshot(*c.profile).status_text;
}

// One request of the status menu and the state expected after it. A step that is not applied is
// checked in full as well, and then its values repeat those of the step before.
struct Step {
    const char *name;
    const char *message;
    int has_message;
    int automatic;
    bool applied;     // the service was told
    int server;       // what the peers see afterwards
    const char *text; // and its status text
    int saved;        // the account's saved status
    const char *kept; // its saved status text, or none
};

// Steps that build on each other: the connections are reset before the first step only, so each
// later one starts from what its predecessor left.
struct Sequence {
    const char *what;
    std::vector<Step> steps;
};

// The same automatic "Available" ends differently depending on how the away began: after an
// automatic away it brings the server back to 2 and the saved status to 0, after a chosen one both
// stay at 4 and 2. The lower and upper case names check that case does not matter. A repeated
// "Busy" is sent again, a repeated "Away" is not.
const std::vector<Sequence> kSequences = {
    {"automatic away while the user chose busy",
     {{"Busy", nullptr, 0, 0, true, 4, "", 2, nullptr},
      {"Away", nullptr, 0, 1, false, 4, "", 2, nullptr}}},
    {"automatic available after an automatic away",
     {{"Away", nullptr, 0, 1, true, 4, "", 2, nullptr},
      {"Available", nullptr, 0, 1, true, 2, "", 0, nullptr}}},
    {"automatic available after a chosen away",
     {{"Away", nullptr, 0, 0, true, 4, "", 2, nullptr},
      {"Available", nullptr, 0, 1, false, 4, "", 2, nullptr}}},
    {"available while not away", {{"available", nullptr, 0, 0, false, 2, "", 0, nullptr}}},
    {"away with a message that is set",
     {{"Away", "back soon", 1, 0, true, 4, "back soon", 2, "back soon"}}},
    {"away with a message that is not set",
     {{"Away", "back soon", 0, 0, true, 4, "back soon", 2, nullptr}}},
    {"busy twice applies twice",
     {{"Busy", nullptr, 0, 0, true, 4, "", 2, nullptr},
      {"BUSY", nullptr, 0, 0, true, 4, "", 2, nullptr}}},
    {"away twice applies once",
     {{"Away", nullptr, 0, 0, true, 4, "", 2, nullptr},
      {"away", nullptr, 0, 0, false, 4, "", 2, nullptr}}},
    {"invisible and custom are away too",
     {{"Invisible", nullptr, 0, 0, true, 4, "", 2, nullptr},
      {"Custom", "gone fishing", 1, 0, true, 4, "gone fishing", 2, "gone fishing"}}},
};

TEST_F(Status, EverySequenceOfTheStatusMenuAsThePeersSeeIt) {
    // Two connections, because one request from the status menu has to reach every connected
    // account.
    std::vector<gw::ConnectionPtr> all = {connect("demo"), connect("demo2")};
    for (const Sequence &seq : kSequences) {
        SCOPED_TRACE(seq.what);
        for (const gw::ConnectionPtr &c : all) {
            // The sequence before may have left the accounts away. The row "available while not
            // away" needs them at status 0, and the calls made by this reset come before the
            // counter is read.
            gw::set_own_status(*c, 0);
            gw::with_profile(*c->profile, [](gw::AccountProfile &p) { p.auto_status = 1; });
        }
        for (const Step &step : seq.steps) {
            SCOPED_TRACE(step.name);
            auto rec = gw::make_record<StatusChangeRequest>();
            // The record has plain char pointers while the table holds string literals, so
            // constness is cast away; writing through these pointers would be undefined behaviour.
            rec.status_name = const_cast<char *>(step.name);
            rec.message = const_cast<char *>(step.message);
            rec.has_message = step.has_message;
            rec.automatic = step.automatic;
            // The counter runs on across steps, so only the difference counts: 2 is one call for
            // each of the two connections, 0 means the service was not told.
            int calls = NMSimCallCount("NMSetUserStatus");
            EXPECT_EQ(medium("events_statusChange", &rec), 0);
            EXPECT_EQ(NMSimCallCount("NMSetUserStatus") - calls, step.applied ? 2 : 0);
            for (const gw::ConnectionPtr &c : all) {
                Shown s = shown(c->user_name.c_str());
                EXPECT_EQ(s.code, step.server) << c->user_name;
                EXPECT_EQ(s.text, step.text) << c->user_name;
                EXPECT_EQ(gw::profile_snapshot(*c->profile).status, step.saved);
                EXPECT_EQ(saved_text(*c),
                          step.kept ? std::optional<std::string>(step.kept) : std::nullopt);
                // The away flag follows from the saved status: 0 gives 0, any other value gives 1.
                EXPECT_EQ(c->away.load(), step.saved != 0 ? 1 : 0);
            }
        }
    }
}

// A command of the connection menu and what it leaves behind. Server text and saved text are
// separate columns because they differ: 4006 shows peers "Busy" but saves a whole sentence.
struct Direct {
    int command;
    int server;
    const char *text;
    int code; // saved status and the connection's status code
    const char *kept;
};

// Each direct command sets its own service status, unlike the status menu.
const Direct kDirect[] = {
    {4006, 3, "Busy", 1, "I am busy right now."},
    {4002, 4, "Away", 2, "I am currently away."},
    {4007, 1, "", 12, nullptr},
    {4003, 2, "", 0, nullptr},
};

// The rows run on one connection without a reset, so each command also has to replace the status
// of the row before. The last one, 4003, must clear the saved text and the away flag again.
TEST_F(Status, DirectMenuCommandsSetTheirStatusAndTheMenuTicksIt) {
    gw::ConnectionPtr c = connect("demo");
    for (const Direct &d : kDirect) {
        SCOPED_TRACE(d.command);
        ASSERT_TRUE(accountstest::run_command(c->menu, d.command));
        Shown s = shown("demo");
        EXPECT_EQ(s.code, d.server);
        EXPECT_EQ(s.text, d.text);
        EXPECT_EQ(gw::profile_snapshot(*c->profile).status, d.code);
        EXPECT_EQ(saved_text(*c), d.kept ? std::optional<std::string>(d.kept) : std::nullopt);
        EXPECT_EQ(c->status_code.load(), d.code);
        EXPECT_EQ(c->away.load(), d.code != 0 ? 1 : 0);

        // Opened afresh, since run_command() has already given its own list back. Exactly the item
        // of the command just run may show the tick.
        MenuEntry *items = accountstest::open_menu(c->menu);
        for (const Direct &other : kDirect) {
            MenuEntry *item = accountstest::find_item(items, other.command);
            // Stops the test before a missing item is dereferenced for its icon.
            ASSERT_NE(item, nullptr);
            EXPECT_STREQ(item->icon_name, other.command == d.command ? "check" : "aim-setaway");
        }
        accountstest::give_back(items);
    }
}

} // namespace
