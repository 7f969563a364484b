// The contact-list import after login, presence publication and the
// synchronisation of accounts that share a section.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "engine/commands.h"
#include "engine/contact_import.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine_fixture.h"
#include "fake_service.h"
#include "settings/settings_file.h"

namespace enginetest {
namespace {

using gw::ContactEntry;

// Runs the engine against the scripted service and a recording host, and checks what a contact
// list turns into. Three of the tests fill a fake::World, install it before the worker starts and
// wait for the connected line before they look at host calls and registry entries. The presence
// table needs neither login nor worker and calls gw::publish_presence directly. Contact entries
// are read under gw::RegistryLock, since the worker may still be running. The helpers supply the
// waiting and the filtering of host calls by contact name.
class Import : public EngineFixture {
  protected:
    // Waits in two steps: until the registry knows the user, because an auto-connect account gets
    // its connection only after the worker starts, and then until the connected line shows in its
    // status window. A timeout is recorded as a failure but does not end the test, and null comes
    // back if no connection turned up, so the caller has to check the result.
    gw::ConnectionPtr log_in(const std::string &user) {
        gw::ConnectionPtr c;
        EXPECT_TRUE(eventually([&] { return (c = gw::find_connection_by_user(user)) != nullptr; }));
        if (c) {
            EXPECT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
        }
        return c;
    }
    // The name is compared exactly, case included, although the registry itself ignores case.
    std::vector<Call> updates_for(const std::string &name) const {
        std::vector<Call> out;
        for (const Call &c : host.calls("contactlistUpdate"))
            if (c.str("name") == name) out.push_back(c);
        return out;
    }
};

// The dn is built from the id as spelled, so "JSMITH" gives "cn=JSMITH,ou=dev,o=acme". That lets a
// test tell which of two spellings of one contact an entry took its dn from.
fake::Contact contact(const std::string &id, const std::string &display, unsigned short status,
                      const std::string &text = "") {
    fake::Contact c;
    c.id = id;
    c.display = display;
    c.dn = "cn=" + id + ",ou=dev,o=acme";
    c.status = status;
    c.status_text = text;
    return c;
}

// Four listed contacts carry three distinct names, because "jsmith" and "JSMITH" are one. The
// second sighting adds no host entry and leaves the group alone, but its dn and status replace
// those of the first.
TEST_F(Import, RootAndFolderContactsReachTheRegistryAndTheHost) {
    fake::World world;
    world.root = {contact("jsmith", "John Smith", 2)};
    world.folders = {
        {"Friends",
         {contact("kdoe", "Kim Doe", 3, "In a meeting"), contact("JSMITH", "Johnny", 4)}},
        {"Work", {contact("lee", "Lee", 0)}}};
    fake::install(world);
    // With auto_connect set, starting the worker is enough to log in; nothing here calls
    // create_connection.
    account("demo", [](gw::AccountProfile &a) {
        a.auto_connect = 1;
        a.section = "Office";
    });
    gw::start_worker();
    gw::ConnectionPtr c = log_in("demo");
    ASSERT_TRUE(c);

    auto adds = host.calls("contactlistAdd");
    ASSERT_EQ(adds.size(), 3u); // jsmith once, although it is in two folders
    const Call &root = adds[0];
    // The host entry belongs to the section and not to one connection, hence -1 here and in the
    // menu target.
    EXPECT_EQ(root.num("conn"), -1);
    EXPECT_EQ(root.str("name"), "jsmith");
    EXPECT_EQ(root.str("display"), "John Smith");
    EXPECT_EQ(root.str("display2"), "John Smith");
    EXPECT_EQ(root.str("identity"), "1:jsmith:John Smith");
    EXPECT_EQ(root.str("section"), "Office");
    // The entry is announced without a status; presence follows separately through
    // "contactlistUpdate". A contact of the root folder also carries no groups field, while the
    // others name their folder.
    EXPECT_FALSE(root.has("status"));
    EXPECT_FALSE(root.has("groups"));
    EXPECT_EQ(root.num("menu.kind"), MENU_KIND_ROOT);
    EXPECT_EQ(root.num("menu.target.kind"), MENU_TARGET_CONTACT);
    EXPECT_EQ(root.num("menu.target.conn"), -1);
    EXPECT_EQ(root.str("menu.target.name"), "jsmith");
    EXPECT_EQ(root.str("menu.target.section"), "Office");
    EXPECT_TRUE(root.has("callback"));
    EXPECT_EQ(adds[1].str("name"), "kdoe");
    EXPECT_EQ(adds[1].str("groups"), "Friends");
    EXPECT_EQ(adds[2].str("groups"), "Work");

    gw::RegistryLock lock;
    ASSERT_EQ(c->contacts.size(), 3u);
    ContactEntry *j = gw::find_contact(*c, "jsmith", "Office");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->group, "root"); // the first folder wins
    // Both values come from the "JSMITH" entry in Friends, which was read after the root one: its
    // dn, and status 4 in place of 2.
    EXPECT_EQ(j->dn(), "cn=JSMITH,ou=dev,o=acme");
    EXPECT_EQ(j->last_status, 4);
    ContactEntry *k = gw::find_contact(*c, "kdoe", "Office");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->status_text, "In a meeting");
    EXPECT_EQ(k->identity, "1:kdoe:Kim Doe");
    ContactEntry *record = gw::find_section_contact("kdoe", "office");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->group, "Friends");
    EXPECT_EQ(record->dn(), "cn=kdoe,ou=dev,o=acme");
    // The menu given to the host is the one kept in the shared section record, so later updates
    // can name the same menu.
    EXPECT_EQ(host.calls("contactlistAdd")[1].ptr("menu"), record->menu);
    EXPECT_EQ(fake::live_handles(), 1); // only the user handle
}

// Each code is published twice, with the presence lines shown and then hidden. Codes 0 and 1 give
// a single offline update; the others first give "online/10", and all but 2 then add a second
// update at level 5. The unlisted code 9 is handled like 4.
TEST_F(Import, PresenceTable) {
    struct Case {
        unsigned short code;
        std::string text;
        std::vector<std::string> updates; // "status/level"
        std::vector<std::string> lines;
        int online, away;
    } cases[] = {
        {0, "", {"offline/0"}, {}, 0, 0},
        {1, "", {"offline/0"}, {}, 0, 0},
        {2, "", {"online/10"}, {"is online."}, 1, 0},
        {3, "", {"online/10", "busy/5"}, {"is online.", "is away."}, 1, 1},
        {3, "Lunch", {"online/10", "busy/5"}, {"is online.", "is away: Lunch"}, 1, 1},
        {4, "", {"online/10", "away/5"}, {"is online.", "is away."}, 1, 1},
        {5, "", {"online/10", "idle/5"}, {"is online.", "is idle."}, 1, 1},
        {5, "Zzz", {"online/10", "idle/5"}, {"is online.", "is idle: Zzz"}, 1, 1},
        {9, "", {"online/10", "away/5"}, {"is online.", "is away."}, 1, 1},
    };
    account("demo", [](gw::AccountProfile &a) { a.section = "Office"; });
    gw::ConnectionPtr c = gw::create_connection("demo", std::nullopt, std::nullopt, std::nullopt);
    for (bool show : {true, false}) {
        gw::with_profile(*c->profile, [&](gw::AccountProfile &a) { a.show_presence_lines = show; });
        for (const Case &k : cases) {
            SCOPED_TRACE(std::to_string(k.code) + " " + k.text + (show ? " shown" : " hidden"));
            // Drops the calls and lines of the previous case, so the exact comparisons below see
            // only this one.
            host.clear_calls();
            {
                gw::RegistryLock lock;
                // The connection's entry and the section's record are made in the first round and
                // reused afterwards. Each case thus starts from the flags the last one left: code
                // 3 follows code 2 with online already 1, and "online/10" is still expected again.
                ContactEntry *e = gw::find_contact(*c, "jsmith", "Office");
                if (!e)
                    e = gw::add_contact(*c, "Friends", "jsmith", "John", "1:jsmith:John", "Office");
                ContactEntry *r = gw::find_section_contact("jsmith", "Office");
                if (!r)
                    r = gw::add_section_contact("jsmith", "John", "Friends", "1:jsmith:John",
                                                "Office");
                // The text travels in the entry, so it must be set before publishing. An empty one
                // is stored as absent, which ends the line in "is away." where "Lunch" would give
                // "is away: Lunch".
                e->status_text = k.text.empty() ? std::nullopt : std::optional<std::string>(k.text);
                gw::publish_presence(*c, *e, *r, k.code, "Wed Jun 01 14:03:09 2005",
                                     std::string("Friends"));
                // Nothing reaches the host while the lock is held.
                EXPECT_TRUE(host.calls().empty());
                EXPECT_EQ(e->online, k.online);
                EXPECT_EQ(e->away, k.away);
            }
            std::vector<std::string> got;
            for (const Call &u : host.calls("contactlistUpdate")) {
                got.push_back(u.str("status") + "/" + u.str("level"));
                EXPECT_EQ(u.num("conn"), c->id);
                EXPECT_EQ(u.str("groups"), "Friends");
                EXPECT_EQ(u.str("section"), "Office");
                EXPECT_EQ(u.str("identity"), "1:jsmith:John");
            }
            EXPECT_EQ(got, k.updates);
            // The setting affects only the text lines; the host updates above are expected either
            // way.
            std::vector<std::string> expected_lines;
            for (const std::string &l : k.lines)
                if (show) expected_lines.push_back("[Wed Jun 01 14:03:09 2005] John " + l);
            EXPECT_EQ(lines(c->id), expected_lines);
        }
    }
}

// The contact has status 0, so the host hears "offline", yet the open window still gets an "is
// online" line. That line uses the window's title, not the contact's display name.
TEST_F(Import, OpenPrivateWindowHearsOfTheContactWhateverItsStatus) {
    fake::World world;
    world.root = {contact("jsmith", "John Smith", 0)};
    fake::install(world);
    account("demo", [](gw::AccountProfile &a) { a.show_presence_lines = 0; });
    gw::ConnectionPtr c = gw::create_connection("demo", std::nullopt, std::nullopt, std::nullopt);
    {
        // The conversation has to be in the registry before the worker starts, or the import would
        // find no window to write to. The peer name differs from the contact id only in case.
        auto conv = std::make_unique<gw::ConferenceEntry>();
        conv->window_id = 77;
        conv->connection_id = c->id;
        conv->title = "John's window";
        conv->peer_name = "JSMITH";
        gw::add_conference(std::move(conv));
    }
    gw::start_worker();
    ASSERT_TRUE(wait_for_line(c->id, "You are now connected to GroupWise Messenger."));
    auto in_window = lines(c->id, 77);
    ASSERT_EQ(in_window.size(), 1u);
    const std::string tail = "] John's window is online.";
    // The line begins with a time that cannot be predicted, so only its end is compared. The size
    // check comes first because the unsigned subtraction below would wrap around on a shorter
    // line.
    ASSERT_GT(in_window[0].size(), tail.size());
    EXPECT_EQ(in_window[0].substr(in_window[0].size() - tail.size()), tail);
    // With the presence lines off, the status window hears nothing of it.
    for (const std::string &l : lines(c->id))
        EXPECT_EQ(l.find("is online"), std::string::npos) << l;
    ASSERT_EQ(updates_for("jsmith").size(), 1u);
    EXPECT_EQ(updates_for("jsmith")[0].str("status"), "offline");
}

// The first login fills section "Team". The second account spells it "TEAM", finds an empty server
// list and is sent both contacts by commands, while an account in another section gets none.
TEST_F(Import, AccountsOfOneSectionShareTheirContacts) {
    fake::World world;
    world.root = {contact("jsmith", "John Smith", 2)};
    world.folders = {{"Friends", {contact("kdoe", "Kim Doe", 2)}}};
    fake::install(world);
    std::mutex m;
    std::vector<std::string> executed;
    // The observer may run on the worker's thread, so the vector is guarded by the mutex here and
    // wherever the test reads it. It is set before the first login, so commands for any of the
    // three connections would show up.
    gw::set_command_observer([&](int id, const std::string &command) {
        std::lock_guard<std::mutex> lock(m);
        executed.push_back(std::to_string(id) + " " + command);
    });
    account("first", [](gw::AccountProfile &a) { a.section = "Team"; });
    gw::ConnectionPtr a = gw::create_connection("first", std::nullopt, std::nullopt, std::nullopt);
    gw::start_worker();
    ASSERT_TRUE(wait_for_line(a->id, "You are now connected to GroupWise Messenger."));

    // The second account's server list is empty: it gets both contacts.
    fake::install({});
    account("second", [](gw::AccountProfile &p) { p.section = "TEAM"; });
    account("elsewhere", [](gw::AccountProfile &p) { p.section = "Other"; });
    gw::ConnectionPtr b = gw::create_connection("second", std::nullopt, std::nullopt, std::nullopt);
    gw::ConnectionPtr other =
        gw::create_connection("elsewhere", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(wait_for_line(b->id, "You are now connected to GroupWise Messenger."));
    ASSERT_TRUE(wait_for_line(other->id, "You are now connected to GroupWise Messenger."));
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> lock(m);
        return executed.size() == 2;
    }));
    {
        std::lock_guard<std::mutex> lock(m);
        // The test does not depend on the order of the two commands. Sorted, "Friends" comes
        // before "root" because capitals precede small letters in ASCII.
        std::sort(executed.begin(), executed.end());
        std::string id = std::to_string(b->id);
        EXPECT_EQ(executed,
                  (std::vector<std::string>{id + " -4:Friends:kdoe", id + " -4:root:jsmith"}));
    }
    gw::RegistryLock lock;
    EXPECT_NE(gw::find_contact(*b, "jsmith", "team"), nullptr);
    EXPECT_NE(gw::find_contact(*b, "kdoe", "team"), nullptr);
    EXPECT_TRUE(other->contacts.empty());
    // One host entry per contact and section.
    EXPECT_EQ(host.calls("contactlistAdd").size(), 2u);
}

} // namespace
} // namespace enginetest
