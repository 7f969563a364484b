// The registry without the worker: sections, look-ups and their indexes,
// connection ids, going offline, the records of a new connection and the
// teardown at "stop".
#include <gtest/gtest.h>

#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/engine.h"
#include "engine/queue_command.h"
#include "engine/registry.h"
#include "engine/status_report.h"
#include "engine/worker.h"
#include "engine_fixture.h"
#include "fake_service.h"
#include "settings/settings_file.h"

namespace enginetest {
namespace {

using gw::ContactEntry;
using gw::RegistryLock;
using gw::Section;

// Exercises sections, look-ups, connections, conversations and teardown by calling the engine
// directly with no worker running, so results can be checked right after a call. Contacts live in
// two places that several tests fill side by side: a list per connection, and a shared record per
// name and section. Entries are added and looked up under RegistryLock, while the functions that
// report to the host are called without it. Sections run through all of this, and the table here
// fixes how they compare: an absent one equals "root" in any case, but an empty string does not.
TEST(Sections, EqualityIgnoresCaseAndAbsentIsRoot) {
    struct Case {
        Section a, b;
        bool equal;
    } cases[] = {
        {std::nullopt, std::nullopt, true}, {std::nullopt, "root", true},
        {"ROOT", std::nullopt, true},       {"Friends", "fRIENDS", true},
        {std::nullopt, "Friends", false},   {"Friends", "Work", false},
        {"", std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gw::sections_equal(c.a, c.b), c.equal)
            << c.a.value_or("<none>") << " / " << c.b.value_or("<none>");
        EXPECT_EQ(gw::sections_equal(c.b, c.a), c.equal);
    }
}

class Registry : public EngineFixture {};

// Creating a connection also finds or makes its account, assigns the next id and tells the host,
// all before the call returns. "alice" uses a saved account, "bob" has none.
TEST_F(Registry, NewConnectionIsAnnouncedAndIdsAreNeverReused) {
    account("alice", [](gw::AccountProfile &a) {
        a.section = "Work";
        a.status = 2;
    });
    gw::ConnectionPtr first =
        gw::create_connection("alice", std::nullopt, std::nullopt, std::nullopt);
    gw::ConnectionPtr second = gw::create_connection("bob", "pw", "srv", "8300");
    EXPECT_EQ(second->id, first->id + 1);

    // Newest first; found by id and by user name in any case.
    ASSERT_EQ(gw::connections().size(), 2u);
    // The list runs from newest to oldest, the reverse of the id order.
    EXPECT_EQ(gw::connections().front(), second);
    EXPECT_EQ(gw::find_connection(first->id), first);
    EXPECT_EQ(gw::find_connection_by_user("ALICE"), first);
    EXPECT_EQ(gw::find_connection(second->id + 100), nullptr);

    // A user without an account gets one with the arguments.
    gw::AccountProfile bob = gw::profile_snapshot(*gw::find_profile("bob"));
    EXPECT_EQ(bob.password, "pw");
    EXPECT_EQ(bob.server, "srv");
    EXPECT_EQ(bob.port, "8300");
    EXPECT_EQ(bob.echoed_name, "bob");

    auto add = host.calls("connectionAdd");
    ASSERT_EQ(add.size(), 2u);
    EXPECT_EQ(add[0].num("conn"), first->id);
    EXPECT_EQ(add[0].str("user"), "alice");
    EXPECT_EQ(add[0].str("section"), "Work");
    EXPECT_EQ(add[0].num("menu.kind"), MENU_KIND_ROOT);
    EXPECT_EQ(add[0].num("menu.target.kind"), MENU_TARGET_CONNECTION);
    EXPECT_EQ(add[0].num("menu.target.conn"), first->id);
    EXPECT_EQ(add[0].str("menu.target.name"), "alice");
    EXPECT_EQ(add[0].str("menu.target.section"), "Work");
    EXPECT_TRUE(add[0].has("menu.callback"));

    // Reported available at once, with the saved status kept for later.
    auto account_updates = host.calls("accountsUpdate");
    // The first report says "available" although the saved status 2 would be reported as "away".
    // The saved code is already in status_code, with away set to match, so it can be applied
    // later.
    ASSERT_FALSE(account_updates.empty());
    EXPECT_EQ(account_updates[0].str("status"), "available");
    EXPECT_EQ(account_updates[0].num("connected"), 1);
    EXPECT_EQ(first->status_code, 2);
    EXPECT_EQ(first->away, 1);
    EXPECT_EQ(first->state, 3);
    EXPECT_EQ(first->hold, 1);
    EXPECT_EQ(lines(first->id), std::vector<std::string>{"Created a connection for alice."});

    // The next id is read before the free, so the check shows that giving up a lower id does not
    // affect the counter. The test still reads first->id afterwards through its own pointer.
    int next = gw::peek_next_connection_id();
    gw::free_connection(first);
    gw::ConnectionPtr third =
        gw::create_connection("carol", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(third->id, next);
    EXPECT_EQ(gw::find_connection(first->id), nullptr);
}

// Two entries share the name "jsmith" in different case, one stored with section "Work" and one
// with "Other". Look-ups by name return the later one, and the index must keep up as names and dns
// change or an entry goes.
TEST_F(Registry, ContactLookupsUseTheAccountSectionAndTheNewestEntry) {
    account("alice", [](gw::AccountProfile &a) { a.section = "Work"; });
    gw::ConnectionPtr c = gw::create_connection("alice", std::nullopt, std::nullopt, std::nullopt);
    RegistryLock lock;
    ContactEntry *older = gw::add_contact(*c, "root", "jsmith", "John", "1:jsmith:John", "Work");
    ContactEntry *newer =
        gw::add_contact(*c, "Friends", "JSmith", "Johnny", "1:JSmith:Johnny", "Other");
    newer->set_dn(std::string("cn=jsmith,o=acme"));

    // The section given is compared with the account's, not with the entry's.
    EXPECT_EQ(gw::find_contact(*c, "jsmith", "work"), newer);
    EXPECT_EQ(gw::find_contact(*c, "jsmith", std::nullopt), nullptr);
    EXPECT_EQ(gw::find_contact(*c, "jsmith", "Other"), nullptr);
    EXPECT_EQ(gw::find_contact_by_dn(*c, "CN=JSMITH,O=ACME", "Work"), newer);
    // The whole display name must match: "john" finds "John" and not the newer "Johnny".
    EXPECT_EQ(gw::find_contact_by_display(*c, "john", "Work"), older);
    EXPECT_EQ(gw::find_contact_by_dn(*c, "cn=nobody", "Work"), nullptr);

    // The indexes follow changed display names and dns.
    older->set_display_name("Jack");
    newer->set_dn(std::nullopt);
    EXPECT_EQ(gw::find_contact_by_display(*c, "john", "Work"), nullptr);
    EXPECT_EQ(gw::find_contact_by_display(*c, "JACK", "Work"), older);
    EXPECT_EQ(gw::find_contact_by_dn(*c, "cn=jsmith,o=acme", "Work"), nullptr);
    // Both entries are now called "Jack", and the one added later is returned.
    newer->set_display_name("Jack");
    EXPECT_EQ(gw::find_contact_by_display(*c, "jack", "Work"), newer);

    // Removing the newer entry must uncover the older one under the same name, not empty the key.
    // After this call the test uses newer only as an address to compare.
    gw::remove_contact(*c, newer);
    EXPECT_EQ(gw::find_contact(*c, "jsmith", "Work"), older);
    EXPECT_EQ(c->contacts.entries(), std::vector<ContactEntry *>{older});
    EXPECT_FALSE(c->contacts.contains(newer));
    EXPECT_TRUE(c->contacts.contains(older));
}

// Names are found in any ASCII case whatever their length (the index hashes
// them eight bytes at a time); other bytes, the neighbours of A-Z and UTF-8
// letters among them, must match exactly.
TEST_F(Registry, ContactNamesMatchFoldingOnlyAsciiLetters) {
    account("alice", [](gw::AccountProfile &a) { a.section = "Work"; });
    gw::ConnectionPtr c = gw::create_connection("alice", std::nullopt, std::nullopt, std::nullopt);
    // The lengths 3, 8, 9 and 16 lie below, at and just past one block of eight bytes, and at two
    // full blocks. In the pairs with "@", "[" and the accented capital, the differing bytes are
    // 0x20 apart just like "A" and "a", so folding that merely set that bit would match them
    // wrongly. The last pair differs in length alone.
    const struct Case {
        const char *stored, *asked;
        bool found;
    } cases[] = {
        {"abc", "ABC", true},
        {"exactly8", "EXACTLY8", true},
        {"NineBytes", "ninebytes", true},
        {"Sixteen-Bytes-Ab", "sixteen-bytes-aB", true},
        {"a.long.user.name.of.forty.one.characters", "A.LONG.USER.NAME.OF.FORTY.ONE.CHARACTERS",
         true},
        {"at@bracket[", "at`bracket{", false},
        {"\xc3\x89mile", "\xc3\xa9mile", false},
        {"Zo\xc3\xab", "zO\xc3\xab", true},
        {"prefix", "prefix2", false},
    };
    RegistryLock lock;
    for (const Case &k : cases) {
        ContactEntry *e = gw::add_contact(*c, "root", k.stored, k.stored, "1:x:x", "Work");
        EXPECT_EQ(gw::find_contact(*c, k.asked, "Work"), k.found ? e : nullptr) << k.stored;
        // Each entry is taken out again, so the next case cannot be answered by an earlier one.
        gw::remove_contact(*c, e);
    }
}

// A name may have one record per section. Adding it again in the same section returns null and
// leaves the first record in place, so callers have to check the result.
TEST_F(Registry, SectionContactsAreOnePerNameAndSection) {
    RegistryLock lock;
    ContactEntry *a =
        gw::add_section_contact("jsmith", std::nullopt, "root", "1:jsmith:jsmith", std::nullopt);
    ASSERT_NE(a, nullptr);
    // With no display name given, the name itself is used.
    EXPECT_EQ(a->display_name(), "jsmith");
    // This counts as a duplicate twice over: the name differs only in case, and "ROOT" equals the
    // absent section of the first record.
    EXPECT_EQ(gw::add_section_contact("JSMITH", "J", "root", "x", "ROOT"), nullptr);
    ContactEntry *b = gw::add_section_contact("jsmith", "John", "Friends", "1:jsmith:John", "Work");
    ASSERT_NE(b, nullptr);

    EXPECT_EQ(gw::find_section_contact("jsmith", "root"), a);
    EXPECT_EQ(gw::find_section_contact("jsmith", "work"), b);
    EXPECT_EQ(gw::find_section_contact("jsmith", "Other"), nullptr);
    b->set_dn(std::string("cn=jsmith,o=acme"));
    EXPECT_EQ(gw::find_section_contact_by_dn("cn=JSMITH,o=acme", "Work"), b);
    // A dn is looked up within one section too: the record in "Work" is not found from root.
    EXPECT_EQ(gw::find_section_contact_by_dn("cn=jsmith,o=acme", std::nullopt), nullptr);
    EXPECT_EQ(gw::section_contacts(), (std::vector<ContactEntry *>{b, a}));

    gw::remove_section_contact(a);
    EXPECT_EQ(gw::find_section_contact("jsmith", std::nullopt), nullptr);
}

// Keys worked out once (as the import does for both lists) must be the ones
// the plain look-ups use: an entry added under them is found by name and dn,
// and a look-up under them finds one added without them.
TEST(ContactLists, KeysWorkedOutOnceMatchThePlainLookUps) {
    using gw::ContactList;
    RegistryLock lock;
    // The hashes depend on the text alone, not on a list or section, so one pair serves both
    // lists. They must be made from the same name and dn that the entry will carry.
    const ContactList::EntryHashes hashes{ContactList::text_hash("JSmith"),
                                          ContactList::text_hash("cn=jsmith,o=acme")};
    ContactList by_section(true), plain(false);
    // The same steps run on a list that mixes the section into its keys and on one that does not.
    // Each list has to turn the hashes into its own keys, so keys are not interchangeable between
    // the two.
    for (ContactList *list : {&by_section, &plain}) {
        const ContactList::EntryKeys keys = list->keys_of(hashes, "Work");
        list->prefetch(keys);
        auto fresh =
            std::make_unique<ContactEntry>("JSmith", "John", "root", "1:JSmith:John", "Work");
        // The dn is set before the entry joins the list, so it agrees with the dn hash already
        // worked out.
        fresh->set_dn(std::string("cn=jsmith,o=acme"));
        ContactEntry *e = list->push_front(std::move(fresh), keys);
        EXPECT_EQ(list->find_name("jsmith", "WORK"), e);
        EXPECT_EQ(list->find_dn("CN=JSMITH,o=acme", "work"), e);
        EXPECT_EQ(list->find_name_keyed("jsmith", keys.name, "Work"), e);
        // Now the other way round: the entry is added without keys, then looked up under keys made
        // from "BOB" and "work". It is found only if hashing ignores case in both name and
        // section.
        ContactEntry *other = list->push_front(
            std::make_unique<ContactEntry>("bob", "Bob", "root", "1:bob:Bob", "Work"));
        const ContactList::EntryHashes bob{ContactList::text_hash("BOB"), std::nullopt};
        EXPECT_EQ(list->find_name_keyed("BOB", list->keys_of(bob, "work").name, "work"), other);
    }
    // Only the list keyed by section tells sections apart.
    EXPECT_EQ(by_section.find_name("jsmith", std::nullopt), nullptr);
    // Leaving out the section changes the key in the list keyed by section and makes no difference
    // in the plain one.
    EXPECT_NE(by_section.keys_of(hashes, "Work").name, by_section.keys_of(hashes).name);
    EXPECT_NE(plain.find_name("jsmith", std::nullopt), nullptr);
    EXPECT_EQ(plain.keys_of(hashes, "Work").name, plain.keys_of(hashes).name);
}

// Two conversations on connection 1 have titles that differ only in case, and a third belongs to
// connection 2. Titles and peers are looked up within one connection, while a window id alone is
// enough.
TEST_F(Registry, ConferencesAreFoundNewestFirstAndLeftWhenRemoved) {
    fake::install({});
    auto make = [](int window, int conn, const char *title, std::optional<std::string> peer) {
        auto e = std::make_unique<gw::ConferenceEntry>();
        e->window_id = window;
        e->connection_id = conn;
        e->title = title;
        e->peer_name = std::move(peer);
        return e;
    };
    gw::ConferenceEntry *group = nullptr;
    {
        RegistryLock lock;
        gw::ConferenceEntry *old = gw::add_conference(make(5, 1, "John", "jsmith"));
        gw::ConferenceEntry *fresh = gw::add_conference(make(6, 1, "john", std::nullopt));
        group = gw::add_conference(make(7, 2, "Group", "group-1"));
        EXPECT_EQ(gw::find_conference_by_window(5), old);
        // Both "John" and "john" match, and the one added last is returned.
        EXPECT_EQ(gw::find_conference_by_title(1, "JOHN"), fresh);
        EXPECT_EQ(gw::find_conference_by_title(2, "john"), nullptr);
        // The newer conversation has no peer name, so the search passes over it and reaches the
        // older one.
        EXPECT_EQ(gw::find_conference_by_peer(1, "JSMITH"), old);
        EXPECT_EQ(gw::find_conference_by_peer(2, "jsmith"), nullptr);
        // The number only serves as a recognisable handle. Adopting it makes the reference
        // responsible for giving it back, which the counts at the end check.
        group->conference =
            gw::ConferenceRef::adopt(reinterpret_cast<NMCONFERENCE>(static_cast<intptr_t>(0x1234)));
        // The entry leaves the registry at once, but the service calls are put off until the lock
        // goes out of scope. Calling the service while holding the lock would break this rule.
        gw::remove_conference(group);
        // The service is called only once the lock is let go.
        EXPECT_TRUE(fake::calls_of("NMLeaveConference").empty());
        EXPECT_EQ(gw::find_conference_by_window(7), nullptr);
    }
    // One removal means one leave and one release, both made by the time the block has ended.
    EXPECT_EQ(fake::calls_of("NMLeaveConference").size(), 1u);
    EXPECT_EQ(fake::calls_of("NMReleaseConference").size(), 1u);
}

// Three handles are in play: one conversation on each of two connections and one invitation
// waiting for the first. Freeing the first connection must give back its own two and leave the
// other connection's alone.
TEST_F(Registry, FreeingAConnectionGivesBackItsConferenceHandles) {
    fake::install({});
    account("alice");
    gw::ConnectionPtr c = gw::create_connection("alice", std::nullopt, std::nullopt, std::nullopt);
    gw::ConnectionPtr other =
        gw::create_connection("bob", std::nullopt, std::nullopt, std::nullopt);
    auto handle = [](intptr_t v) { return reinterpret_cast<NMCONFERENCE>(v); };
    {
        RegistryLock lock;
        for (const auto &[conn, window] : {std::pair{c->id, 1}, std::pair{other->id, 2}}) {
            auto conv = std::make_unique<gw::ConferenceEntry>();
            conv->connection_id = conn;
            conv->window_id = window;
            conv->conference = gw::ConferenceRef::adopt(handle(0x100 + window));
            gw::add_conference(std::move(conv));
        }
    }
    // An invitation still queued for the worker: held, then given back.
    gw::hold_queued_invitation(c->id, gw::ConferenceRef::adopt(handle(0x200)));
    // The command carries the same handle as the held invitation, written as text. The name has to
    // be escaped because its colon would otherwise read as a field separator.
    gw::queue_command(*c, "-2:" + gw::escape_field("bob:x") + ":" +
                              gw::conference_to_field(handle(0x200)));
    gw::queue_command(*c, "5:hello");
    gw::free_connection(c);
    // The conversation is left and released, but the invitation was not joined and is only
    // released: one leave, two releases.
    EXPECT_EQ(fake::calls_of("NMLeaveConference").size(), 1u);
    EXPECT_EQ(fake::calls_of("NMReleaseConference").size(), 2u);
    // Both waiting commands are gone too, read here through the test's own pointer to the freed
    // connection.
    EXPECT_TRUE(c->queue.empty());
    RegistryLock lock;
    EXPECT_EQ(gw::find_conference_by_window(1), nullptr);
    ASSERT_NE(gw::find_conference_by_window(2), nullptr);
}

// Three contacts cover the cases: jsmith is online and has a section record, kdoe has a record but
// is offline, and nobody has neither. Only jsmith may produce host updates.
TEST_F(Registry, TakingContactsOfflineTellsTheHostAboutOnlineOnesOnly) {
    account("alice");
    gw::ConnectionPtr c = gw::create_connection("alice", std::nullopt, std::nullopt, std::nullopt);
    MenuEntry *menu = nullptr;
    {
        RegistryLock lock;
        ContactEntry *record =
            gw::add_section_contact("jsmith", "John", "root", "1:jsmith:John", std::nullopt);
        // The menu is put on the section record and not on the connection's entry, so finding it
        // in the updates shows that the record is consulted. The pointer is kept outside the block
        // to compare once the lock is gone.
        record->menu = menu = gw::new_root_menu(MENU_TARGET_CONTACT, -1, "jsmith", std::nullopt);
        gw::add_section_contact("kdoe", "Kim", "root", "1:kdoe:Kim", std::nullopt);
        ContactEntry *online =
            gw::add_contact(*c, "root", "jsmith", "John", "1:jsmith:John", std::nullopt);
        online->online = 1;
        online->away = 1;
        gw::add_contact(*c, "root", "kdoe", "Kim", "1:kdoe:Kim", std::nullopt);   // offline
        gw::add_contact(*c, "root", "nobody", "No", "1:nobody:No", std::nullopt); // no record
        auto conv = std::make_unique<gw::ConferenceEntry>();
        conv->window_id = 42;
        conv->connection_id = c->id;
        // With no peer name set, the conversation can be matched to the contact only by its title,
        // in another case.
        conv->title = "JSMITH";
        gw::add_conference(std::move(conv));
    }
    c->state = 1;
    host.clear_calls();
    // Called after the lock is let go, because it reports to the host.
    gw::take_contacts_offline(*c);

    auto updates = host.calls("contactlistUpdate");
    // The one online contact gets two updates that differ in display2: first the plain name, then
    // the name with "Offline User" added.
    ASSERT_EQ(updates.size(), 2u);
    for (const Call &u : updates) {
        EXPECT_EQ(u.num("conn"), c->id);
        EXPECT_EQ(u.str("name"), "jsmith");
        EXPECT_EQ(u.str("display"), "John");
        EXPECT_EQ(u.str("status"), "offline");
        EXPECT_EQ(u.str("identity"), "1:jsmith:John");
        EXPECT_EQ(u.num("level"), 0);
        EXPECT_EQ(u.ptr("menu"), menu);
        EXPECT_TRUE(u.has("callback"));
    }
    EXPECT_EQ(updates[0].str("display2"), "John");
    EXPECT_EQ(updates[1].str("display2"), "John: Offline User");
    // The open conversation with the contact hears about it.
    auto in_window = lines(c->id, 42);
    ASSERT_EQ(in_window.size(), 1u);
    // Only the start of the line is compared, since a time follows it.
    EXPECT_EQ(in_window[0].rfind("You were disconnected at ", 0), 0u);
    EXPECT_EQ(host.last("connectionUpdate")->str("status"), "offline");
    EXPECT_EQ(host.last("accountsUpdate")->num("connected"), 0);
    // The connection's own contacts are dropped, including those the host was not told about.
    EXPECT_TRUE(c->contacts.empty());
}

// These are the codes of an own account and do not mean the same as contact codes: here 0 is
// online and 2 is away, while for a contact 0 is offline and 2 is online. An unlisted code such as
// 99 falls back to "away"; 7 updates the connection but not the account.
TEST_F(Registry, ReportStatusTable) {
    account("alice", [](gw::AccountProfile &a) {
        a.section = "Work";
        a.last_connect = 1234;
    });
    gw::ConnectionPtr c = gw::create_connection("alice", std::nullopt, std::nullopt, std::nullopt);
    struct Case {
        int code;
        const char *word;
        const char *label; // nullptr: no "accountsUpdate"
    } cases[] = {{0, "online", "available"},
                 {1, "busy", "busy"},
                 {2, "away", "away"},
                 {99, "away", "away"},
                 {12, "invisible", "invisible"},
                 {-1, "offline", "offline"},
                 {7, "online", nullptr}};
    for (const Case &k : cases) {
        host.clear_calls();
        gw::report_status(*c, k.code);
        auto all = host.calls();
        // The account is reported before the connection, so the last call is the connection's in
        // either case. With code 7 it is the only one.
        ASSERT_EQ(all.size(), k.label ? 2u : 1u) << k.code;
        const Call &conn = all.back();
        EXPECT_EQ(conn.event, "connectionUpdate");
        EXPECT_EQ(conn.num("conn"), c->id);
        EXPECT_EQ(conn.str("user"), "alice");
        EXPECT_EQ(conn.str("status"), k.word) << k.code;
        EXPECT_EQ(conn.str("section"), "Work");
        EXPECT_EQ(conn.ptr("menu"), c->menu);
        if (!k.label) continue;
        const Call &acc = all.front();
        EXPECT_EQ(acc.event, "accountsUpdate");
        EXPECT_EQ(acc.str("user"), "alice");
        EXPECT_EQ(acc.str("status"), k.label) << k.code;
        EXPECT_EQ(acc.str("section"), "Work");
        // Only -1 counts as not connected; "invisible" still reports 1.
        EXPECT_EQ(acc.num("connected"), k.code == -1 ? 0 : 1);
        EXPECT_EQ(acc.num("last_connect"), 1234);
        EXPECT_TRUE(acc.has("callback"));
        EXPECT_EQ(acc.str("user_data"), "alice");
    }
}

// Stopping takes three steps in a fixed order: note the section contacts, ask each connection to
// go, then release what was noted. A contact added after the first step is not part of it.
TEST_F(Registry, StopTakesNotedSectionContactsOfflineAndFreesThem) {
    account("alice", [](gw::AccountProfile &a) { a.section = "Work"; });
    gw::ConnectionPtr c = gw::create_connection("alice", std::nullopt, std::nullopt, std::nullopt);
    {
        RegistryLock lock;
        gw::add_section_contact("jsmith", "John", "root", "1:jsmith:John", "Work");
    }
    gw::engine_note_section_contacts();
    {
        RegistryLock lock;
        // Added after the noting, this record must outlive the release below.
        gw::add_section_contact("late", "Late", "root", "1:late:Late", "Work");
    }
    host.clear_calls();
    gw::engine_request_remove_all();
    auto removed = host.calls("connectionRemove");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].num("conn"), c->id);
    EXPECT_EQ(removed[0].str("section"), "Work");
    EXPECT_FALSE(removed[0].has("status"));
    // The host is told of the removal at once, but the connection itself is only flagged here;
    // disconnecting is left for later.
    EXPECT_EQ(c->disconnect_requested, 1);
    EXPECT_EQ(c->remove_requested, 1);

    gw::engine_release_noted_section_contacts();
    auto updates = host.calls("contactlistUpdate");
    ASSERT_EQ(updates.size(), 1u);
    // By now the update is tied to no connection, so conn is 0, and it carries just enough to
    // identify the contact. Display name, menu and callback are left out, unlike in the updates of
    // take_contacts_offline.
    EXPECT_EQ(updates[0].num("conn"), 0);
    EXPECT_EQ(updates[0].str("name"), "jsmith");
    EXPECT_EQ(updates[0].str("status"), "offline");
    EXPECT_EQ(updates[0].str("section"), "Work");
    EXPECT_EQ(updates[0].str("identity"), "1:jsmith:John");
    EXPECT_FALSE(updates[0].has("display"));
    EXPECT_FALSE(updates[0].has("menu"));
    EXPECT_FALSE(updates[0].has("callback"));
    RegistryLock lock;
    // The noted record is gone from the registry once its offline update is out, while the late
    // one can still be found.
    EXPECT_EQ(gw::find_section_contact("jsmith", "Work"), nullptr);
    EXPECT_NE(gw::find_section_contact("late", "Work"), nullptr);
}

} // namespace
} // namespace enginetest
