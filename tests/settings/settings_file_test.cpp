// The settings file: what is written, how it is read back (the reader's
// rules included), protected passwords, and failures that must leave the
// old file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/temp_dir.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "hostapi/plugin_state.h"
#include "platform/data_protection.h"
#include "platform/platform.h"
#include "settings/account_profile.h"
#include "settings/ini_document.h"
#include "settings/language.h"
#include "settings/password_store.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;
using gw::AccountProfile;
using gw::testing::read_file;
using gw::testing::TempDir;
using gw::testing::TestHost;
using gw::testing::write_file;

namespace {

using gw::testing::host_path;

// Natively the account icon comes from the module's embedded table.
const unsigned char kIconBytes[] = {0, 0, 1, 0};
// SetUp passes this table with a count of 1, so a second entry here would need that count raised
// as well.
const platform::EmbeddedResource kIcons[] = {{"ICON", 106, kIconBytes, sizeof kIconBytes}};

// Common ground for the file tests: a temporary directory for the settings and a host that records
// the calls and message boxes it gets. gtest builds a fresh fixture for each test, but the profile
// list, settings directory and host callback are reached through free functions in gw and outlive
// it, so SetUp and TearDown must set and clear them.
struct Settings : ::testing::Test {
    TempDir dir{"gw-settings"};
    TestHost host;

    // The host and the directory are in place before a test can load or save, so announcements
    // land in `host` and files in `dir`. The reset empties the list of whatever an earlier test in
    // the same process left there.
    void SetUp() override {
        platform::set_embedded_resources(kIcons, 1);
        gw::set_host_send(TestHost::send_function());
        gw::set_settings_directory(dir.dir());
        gw::reset_profiles_for_start();
    }
    // gtest destroys the fixture's members after TearDown, so the directory and the send function
    // are let go here, while `dir` and `host` still exist.
    void TearDown() override {
        gw::reset_profiles_for_start();
        gw::set_settings_directory("");
        gw::set_host_send(nullptr);
    }

    fs::path ini() const { return dir.path() / "novell.ini"; }
    void write_ini(const std::string &content) { ASSERT_TRUE(write_file(ini(), content)); }
    std::string read_ini() const { return read_file(ini()); }

    // The file's lines, line ends checked to be CR LF.
    std::vector<std::string> ini_lines() const {
        std::string text = read_ini();
        std::vector<std::string> lines;
        size_t start = 0;
        // For "a\r\nb\r\n" the first round finds the end at 1, stores "a" and moves start to 3;
        // the second stores "b" and moves start to 6, the text's size, which ends the loop. A lone
        // LF is no line end here: it stays inside the line and shows up in the comparison.
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            // EXPECT rather than ASSERT, because a function that returns a value cannot use
            // ASSERT. The loop therefore has to go on without a line end: the rest of the text
            // becomes the last line, and start + 2 passes the size.
            EXPECT_NE(end, std::string::npos) << "last line without CR LF";
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // Starts over as "start" does: list emptied, file read.
    void restart() {
        // With the list emptied first, the names found afterwards come from the file and not from
        // what the test had created in memory.
        gw::reset_profiles_for_start();
        gw::load_settings();
    }

    std::vector<std::string> listed_names() const {
        std::vector<std::string> names;
        for (AccountProfile *p : gw::listed_profiles())
            names.push_back(p->username);
        return names;
    }
};

// Gives the fields set here values that differ from the defaults (reconnect 1, reconnect_seconds
// 5, status 0 and so on), so one that is lost on the way to the file or back shows up as its
// default. A new persisted field belongs here too, again with a value other than its default.
AccountProfile *fully_set(const std::string &name) {
    AccountProfile *p = gw::find_or_create_profile(name);
    gw::with_profile(*p, [](AccountProfile &q) {
        // A byte above 0x7F, a blank, and the characters that mean something in an INI line:
        // comment sign, equals sign and both quotes.
        q.password = "p\xe4ss word;=\"'";
        q.server = "gw.example.org";
        q.port = "8301";
        q.section = "Work Mates";
        q.echoed_name = "Alice A.";
        q.auto_connect = 1;
        q.reconnect = 0;
        q.reconnect_attempts = 4294967295u; // written "%d" as -1
        q.reconnect_seconds = 77;
        q.save_passwords = 0;
        q.show_presence_lines = 0;
        q.misc_flag = 0;
        q.auto_status = 0;
        q.always_accept_conf = 1;
        q.status_text = "Out to lunch, back at 2";
        q.status = 99;
        // Above 2147483647, so it would come back wrong if it passed through a signed 32-bit
        // number on the way.
        q.last_connect = 4000000000u;
    });
    return p;
}

// Saves one account with its fields set and one left at the defaults, starts over and compares
// both. The second account shows that unset fields stay unset and do not take over values from the
// section read before it.
TEST_F(Settings, EveryPersistedFieldSurvivesSaveAndStart) {
    AccountProfile *alice = fully_set("alice");
    AccountProfile *bob = gw::find_or_create_profile("bob");
    gw::save_settings();
    std::string file = read_ini();
    EXPECT_EQ(file.find("p\xe4ss"), std::string::npos) << "password stored in clear";

    restart();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"alice", "bob"}));
    // Same objects: whoever borrowed them before "start" still holds valid ones.
    EXPECT_EQ(gw::find_profile("alice"), alice);
    EXPECT_EQ(gw::find_profile("bob"), bob);

    // The snapshot is a copy, so what is compared below does not change if the profile behind the
    // pointer does.
    AccountProfile a = gw::profile_snapshot(*alice);
    // Comes back although fully_set put save_passwords to 0: that flag is stored as a value of its
    // own and does not hold the password out of the file.
    EXPECT_EQ(a.password, "p\xe4ss word;=\"'");
    EXPECT_EQ(a.server, "gw.example.org");
    EXPECT_EQ(a.port, "8301");
    EXPECT_EQ(a.section, "Work Mates");
    EXPECT_EQ(a.echoed_name, "Alice A.");
    EXPECT_EQ(a.auto_connect, 1);
    EXPECT_EQ(a.reconnect, 0);
    // The file holds -1, which turns back into 2^32 - 1 when it is read into the unsigned field.
    EXPECT_EQ(a.reconnect_attempts, 4294967295u);
    EXPECT_EQ(a.reconnect_seconds, 77u);
    EXPECT_EQ(a.save_passwords, 0);
    EXPECT_EQ(a.always_accept_conf, 1);
    EXPECT_EQ(a.status_text, "Out to lunch, back at 2");
    EXPECT_EQ(a.status, 99);
    EXPECT_EQ(a.last_connect, 4000000000u);
    // Not persisted: every start begins with the defaults.
    EXPECT_EQ(a.show_presence_lines, 1);
    EXPECT_EQ(a.misc_flag, 1);
    EXPECT_EQ(a.auto_status, 1);
    EXPECT_EQ(a.removed, 0);

    AccountProfile b = gw::profile_snapshot(*bob);
    // These are optionals, so this checks that they hold nothing at all. An empty string would
    // count as set and fail, which is the difference between a key missing from the file and a key
    // with an empty value.
    EXPECT_FALSE(b.password || b.server || b.port || b.section || b.echoed_name || b.status_text);
    EXPECT_EQ(b.reconnect, 1);
    EXPECT_EQ(b.reconnect_attempts, 1u);
    EXPECT_EQ(b.reconnect_seconds, 5u);

    // Each account announced once, as at start-up.
    auto adds = host.calls("accountsAdd");
    // The host has been recording since SetUp, so the total of two covers creating, saving and
    // loading together. ASSERT, because both elements are indexed below.
    ASSERT_EQ(adds.size(), 2u);
    EXPECT_EQ(adds[0].str("user"), "alice");
    EXPECT_EQ(adds[0].str("medium"), "NOVELL");
    EXPECT_EQ(adds[0].str("status"), "Offline");
    EXPECT_EQ(adds[0].str("section"), "Work Mates");
    EXPECT_EQ(adds[0].num("last_connect"), 4000000000LL);
    EXPECT_EQ(adds[0].num("connected"), 0);
    EXPECT_FALSE(adds[0].has("callback"));
    EXPECT_FALSE(adds[0].has("user_data"));
#if !defined(_WIN32)
    EXPECT_TRUE(adds[0].has("icon"));
#endif
    EXPECT_EQ(adds[1].str("user"), "bob");
    // An unset section is left out of the call, not sent as an empty string.
    EXPECT_FALSE(adds[1].has("section"));
    EXPECT_EQ(adds[1].num("last_connect"), 0);
}

// Pins the exact text of a saved file: the order of the keys, which keys are left out, and the
// numbers given to the sections. Changing the writer's format means changing the list below.
TEST_F(Settings, FileHoldsTheListedAccountsNumberedWithoutGaps) {
    AccountProfile *first = gw::find_or_create_profile("first");
    AccountProfile *gone = gw::find_or_create_profile("gone");
    AccountProfile *third = gw::find_or_create_profile("third");
    gw::with_profile(*first, [](AccountProfile &p) {
        p.server = "s1";
        p.port = "8300";
        p.section = "Friends";
        p.echoed_name = "first";
        p.status_text = "busy bee";
        p.status = 1;
        p.last_connect = 3000000000u;
    });
    // Marks the account removed without taking it off the list's storage. It sits between the two
    // others, so a writer that numbered by position would leave a gap and call the third account
    // "profile 2".
    gw::with_profile(*gone, [](AccountProfile &p) { p.removed = 1; });
    gw::with_profile(*third, [](AccountProfile &p) { p.reconnect_seconds = 4294967295u; });
    gw::save_settings();

    // Text fields appear only when they are set, so "third" has no server, port, section,
    // echoed_name or status_text line, while the numeric fields are written even at their
    // defaults. The two unsigned fields differ in form: reconnect_seconds 4294967295 is written
    // signed, as -1, but last_connect 3000000000 is written unsigned.
    std::vector<std::string> expected = {
        "[novell]",
        "[profile 0]",
        "username=first",
        "server=s1",
        "port=8300",
        "section=Friends",
        "echoed_name=first",
        "auto_connect=0",
        "reconnect=1",
        "reconnect_attempts=1",
        "reconnect_seconds=5",
        "save_passwords=1",
        "status=1",
        "last_connect=3000000000",
        "status_text=busy bee",
        "always_accept_conf=0",
        "[profile 1]",
        "username=third",
        "auto_connect=0",
        "reconnect=1",
        "reconnect_attempts=1",
        "reconnect_seconds=-1",
        "save_passwords=1",
        "status=0",
        "last_connect=0",
        "always_accept_conf=0",
    };
    EXPECT_EQ(ini_lines(), expected);

    // The removed account stays findable in memory.
    EXPECT_EQ(gw::find_profile("gone"), gone);
    restart();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"first", "third"}));
    // The pointer from before the restart is still good, since the load fills the same object
    // again.
    EXPECT_EQ(gw::profile_snapshot(*third).reconnect_seconds, 4294967295u);
}

TEST_F(Settings, ReadingFollowsTheFileRulesAndASaveKeepsWhatWasThere) {
    // One input file with the names expected in list order, an optional look at the values, and
    // optional lines that a save must carry over. `accounts` is compared as a whole, so the order
    // matters.
    struct Case {
        const char *what;
        std::string file;
        std::vector<std::string> accounts;
        std::function<void()> check;
        // Lines of sections that name no account, to be found in a save.
        std::vector<std::string> kept = {};
    };
    // The name must be one the case has listed: find_profile gives null for others, and the result
    // is dereferenced here.
    auto profile = [](const char *name) { return gw::profile_snapshot(*gw::find_profile(name)); };
    std::string long_server(5000, 's');
    // Sections with a number come in numeric order and the rest follow in file order, so "[profile
    // x]" with user c is listed after "[profile 3]" with user d. A user named before the first
    // section or in "[other]" counts as an account, but one in "[novell]" does not. The checks
    // capture `profile` and `long_server` by reference, so both must outlive the loop below.
    const Case cases[] = {
        {"a gap in the numbering stops nothing",
         "[profile 0]\r\nusername=a\r\n[profile 2]\r\nusername=c\r\n",
         {"a", "c"},
         {}},
        {"sections are taken in the order of their numbers",
         "[profile 10]\r\nusername=k\r\n[profile 2]\r\nusername=b\r\n[profile 0]\r\nusername=a\r\n",
         {"a", "b", "k"},
         {}},
        {"a section without username is kept, the ones after it read",
         "[profile 0]\r\nserver=x\r\n; note\r\n[profile 1]\r\nusername=b\r\n",
         {"b"},
         {},
         {"server=x", "; note"}},
        {"\"Not found\" is no user name",
         "[profile 0]\r\nusername=Not found\r\nport=1\r\n[profile 1]\r\nusername=b\r\n",
         {"b"},
         {},
         {"username=Not found", "port=1"}},
        {"byte-order mark, CR-only and mixed line ends",
         "\xEF\xBB\xBF[profile 0]\rusername=a\rserver=s\r[profile 1]\nusername=b\r\n"
         "port=2\n\r\n",
         {"a", "b"},
         [&] {
             // Reached only if the byte-order mark is skipped, so that the first line starts with
             // its bracket, and if a CR alone ends a line.
             EXPECT_EQ(profile("a").server, "s");
             EXPECT_EQ(profile("b").port, "2");
         }},
        {"damaged section lines",
         "[profile 0\r\nusername=a\r\n[profile 1]]\r\nusername=b\r\n[profile x]\r\nusername=c\r\n"
         "[profile 3] trailing\r\nusername=d\r\n",
         {"a", "b", "d", "c"},
         {}},
        {"a user named outside any profile section",
         "username=early\r\nport=5\r\n[novell]\r\nusername=ours\r\n[other]\r\nusername=o\r\n"
         "[junk]\r\nport=9\r\n",
         {"early", "o"},
         [&] { EXPECT_EQ(profile("early").port, "5"); }},
        {"\"Empty\" and missing keys keep the defaults",
         "[profile 0]\r\nusername=a\r\nserver=Empty\r\nreconnect_seconds=Empty\r\n",
         {"a"},
         [&] {
             auto p = profile("a");
             // The word Empty as a value counts as if the key were missing, so the server stays
             // unset and the seconds keep their default of 5.
             EXPECT_FALSE(p.server);
             EXPECT_EQ(p.reconnect_seconds, 5u);
             EXPECT_EQ(p.reconnect_attempts, 1u);
         }},
        {"present but empty values",
         "[profile 0]\r\nusername=a\r\nreconnect_seconds=\r\nserver=\r\n",
         {"a"},
         [&] {
             auto p = profile("a");
             // A key that is present with nothing after it is not the same as a missing one: the
             // number becomes 0, not the default 5, and the text becomes an empty string, not an
             // unset one.
             EXPECT_EQ(p.reconnect_seconds, 0u);
             EXPECT_EQ(p.server, "");
         }},
        {"two sections of one user merge, the later winning",
         "[profile 0]\r\nusername=a\r\nserver=old\r\nport=1\r\n"
         "[profile 1]\r\nusername=a\r\nserver=new\r\nsection=S\r\n",
         {"a"},
         [&] {
             auto p = profile("a");
             // Merging goes key by key: server stands in both sections and takes the later value,
             // while port stands only in the first and stays. Within one section it is the other
             // way round, and the first of two equal keys wins.
             EXPECT_EQ(p.server, "new");
             EXPECT_EQ(p.port, "1");
             EXPECT_EQ(p.section, "S");
         }},
        {"two sections of one number are both read",
         "[profile 0]\r\nusername=a\r\n[profile 0]\r\nusername=b\r\n",
         {"a", "b"},
         {}},
        {"names ignore case; blanks and one pair of quotes are dropped",
         "[novell]\r\n[ PROFILE 0 ]\r\n  UserName =  \"carol\"  \r\nSERVER= 'gw host' \r\n"
         "port=\"8300\r\nsection=\"\"quoted\"\"\r\n",
         {"carol"},
         [&] {
             auto p = profile("carol");
             // Blanks go first and then a single pair of matching quotes. The lone quote before
             // 8300 has no partner and stays, and of the two pairs around quoted only the outer
             // one goes.
             EXPECT_EQ(p.server, "gw host");
             EXPECT_EQ(p.port, "\"8300");
             EXPECT_EQ(p.section, "\"quoted\"");
         }},
        {"a long value is read whole",
         "[profile 0]\r\nusername=a\r\nserver=" + long_server + "\r\n",
         {"a"},
         [&] { EXPECT_EQ(profile("a").server, long_server); }},
        {"numbers as the C library reads them",
         "[profile 0]\r\nusername=a\r\nauto_connect=  42abc\r\nreconnect=+7\r\n"
         "reconnect_attempts=-2\r\nreconnect_seconds=99999999999999999999999\r\n"
         "status=-99999999999\r\nlast_connect=4294967295\r\nalways_accept_conf=x1\r\n"
         "save_passwords=0x10\r\n",
         {"a"},
         [&] {
             auto p = profile("a");
             // Decimal digits are read up to the first character that is none, after leading
             // blanks and a sign. So "42abc" gives 42, "x1" gives 0, and "0x10" gives 0 because
             // reading stops at the x.
             EXPECT_EQ(p.auto_connect, 42);
             EXPECT_EQ(p.reconnect, 7);
             // A negative number wraps into the unsigned field: 2^32 - 2.
             EXPECT_EQ(p.reconnect_attempts, 4294967294u);
             // Too many digits for the field stop at its largest value and do not wrap. The status
             // below does the same at the other end of its range, where -99999999999 becomes
             // -2147483648.
             EXPECT_EQ(p.reconnect_seconds, 4294967295u);
             EXPECT_EQ(p.status, INT32_MIN);
             EXPECT_EQ(p.last_connect, 4294967295u);
             EXPECT_EQ(p.always_accept_conf, 0);
             EXPECT_EQ(p.save_passwords, 0);
         }},
        {"LF line ends and comments",
         "; a comment\n[profile 0]\n;username=nobody\nusername=a\n",
         {"a"},
         {}},
        {"no file sections at all", "just some text\r\n=\r\n[\r\n", {}, {}},
    };
    // Each case goes through two rounds of read and save. The first shows what the reader makes of
    // the given file, the second that the file written from it means the same.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_ini(c.file);
        restart();
        EXPECT_EQ(listed_names(), c.accounts);
        // Cases without a value check hold an empty std::function, and calling that would throw.
        if (c.check) c.check();
        // What was read is written back and reads the same again.
        gw::save_settings();
        // Serves twice: the kept lines are looked for in it, and the second save has to match it
        // line for line. A writer that added or dropped something at each save would fail there.
        std::vector<std::string> lines = ini_lines();
        for (const std::string &k : c.kept)
            EXPECT_NE(std::find(lines.begin(), lines.end(), k), lines.end()) << "lost: " << k;
        restart();
        EXPECT_EQ(listed_names(), c.accounts);
        if (c.check) c.check();
        gw::save_settings();
        EXPECT_EQ(ini_lines(), lines) << "a second save differs";
    }
}

TEST_F(Settings, ValuesTheReaderWouldTrimComeBackWhole) {
    // The name has a blank at both ends, so the user name itself has to come through the trimming
    // as well.
    AccountProfile *p = gw::find_or_create_profile(" spaced name ");
    // The reader drops outer blanks and one pair of quotes, so " leading" written as it stands
    // would come back as "leading", and "'single'" without its quotes. The values with a lone
    // quote, with quotes only inside, and with two unlike quotes are ones the reader leaves as
    // they are, and the writer must not spoil them.
    for (const std::string v :
         {" leading", "trailing\t", "\"quoted\"", "'single'", "\"", "a \"b\" c", "'mixed\"", " "}) {
        SCOPED_TRACE(v);
        gw::with_profile(*p, [&](AccountProfile &q) { q.status_text = v; });
        gw::save_settings();
        restart();
        // A name that lost its blanks would be found under another spelling or not at all. ASSERT,
        // because p is used again for the next value.
        ASSERT_EQ(gw::find_profile(" spaced name "), p);
        EXPECT_EQ(gw::profile_snapshot(*p).status_text, v);
    }
}

TEST_F(Settings, AFileThatCannotBeReadIsNeverOverwritten) {
    // The message box is recognised by its English text, so the language has to be loaded before
    // the failing read.
    gw::LoadLanguage(host_path(GW_LANGUAGE_DIR).c_str());
    // A directory stands where the file should be: there, but not readable.
    fs::create_directory(ini());
    // With something inside it, the directory cannot be taken away by a plain remove.
    ASSERT_TRUE(write_file(ini() / "inside", "x"));
    restart();
    EXPECT_TRUE(listed_names().empty());
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_NE(host.boxes()[0].text.find("could not be read"), std::string::npos);
    gw::find_or_create_profile("new");
    // The failed load must still count here: the list holds only "new", and writing it would throw
    // away accounts that could not be read.
    gw::save_settings();
    EXPECT_TRUE(fs::is_directory(ini()));
    EXPECT_FALSE(fs::exists(dir.path() / "novell-temp.ini"));

    // Readable again at the next start: saves go ahead.
    fs::remove_all(ini());
    restart();
    // Has to be created again, since the restart emptied the list.
    gw::find_or_create_profile("new");
    gw::save_settings();
    EXPECT_NE(read_ini().find("username=new"), std::string::npos);
}

TEST_F(Settings, GarbageFilesReadWithoutHarm) {
    // A fixed seed gives the same bytes in each run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        std::string junk(4096, '\0');
        for (char &c : junk)
            c = static_cast<char>(rng() & 0xFF);
        // Half the rounds carry a readable first profile inside the junk.
        if (round % 2) junk.insert(1000, "\r\n[profile 0]\r\nusername=survivor\r\nport=8300\r\n");
        write_ini(junk);
        restart();
        // In the odd rounds the profile was put in at offset 1000 with a line break before it, so
        // its section line starts a line whatever junk comes first. Damaged text around a section
        // must not keep it from being read.
        if (round % 2) {
            AccountProfile *p = gw::find_profile("survivor");
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(gw::profile_snapshot(*p).port, "8300");
        }
        gw::save_settings(); // whatever was read writes back as a sound file
        auto lines = ini_lines();
        ASSERT_FALSE(lines.empty());
        // The first section line is written even when no account was found in the junk.
        EXPECT_EQ(lines[0], "[novell]");
    }
}

TEST_F(Settings, LineBreaksInValuesCannotAddKeysOrSections) {
    AccountProfile *p = gw::find_or_create_profile("eve");
    gw::with_profile(*p, [](AccountProfile &q) {
        // Written as it stands, this text would open a second section with an account of its own
        // and give a server.
        q.status_text = "away\r\n[profile 1]\r\nusername=mallory\nserver=evil";
    });
    gw::save_settings();
    restart();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"eve"}));
    auto q = gw::profile_snapshot(*p);
    EXPECT_FALSE(q.server);
    // Each CR and each LF is replaced by one blank, so a CR LF pair leaves two blanks and the lone
    // LF before "server" leaves one.
    EXPECT_EQ(q.status_text, "away  [profile 1]  username=mallory server=evil");
}

TEST_F(Settings, ProfilesComeBackAsTheSameObjectsAfterStart) {
    AccountProfile *p = gw::find_or_create_profile("dave");
    gw::with_profile(*p, [](AccountProfile &q) {
        q.server = "kept in the file";
        q.show_presence_lines = 0;
    });
    AccountProfile *other = gw::find_or_create_profile("not in the file");
    gw::save_settings();
    // The first save wrote this account and the second leaves it out, so the load below does not
    // list it, though its object still exists.
    gw::with_profile(*other, [](AccountProfile &q) { q.removed = 1; });
    gw::save_settings();

    gw::reset_profiles_for_start();
    EXPECT_EQ(gw::find_profile("dave"), nullptr) << "only listed profiles are found";
    EXPECT_TRUE(gw::listed_profiles().empty());
    // The borrowed pointer still reads a whole profile.
    EXPECT_EQ(gw::profile_snapshot(*p).username, "dave");

    gw::load_settings();
    EXPECT_EQ(gw::find_profile("dave"), p);
    auto q = gw::profile_snapshot(*p);
    EXPECT_EQ(q.server, "kept in the file");
    // Set to 0 above but not stored in the file, so the start has to put the default back into the
    // reused object.
    EXPECT_EQ(q.show_presence_lines, 1);
    EXPECT_EQ(gw::find_profile("not in the file"), nullptr);
    // Named again (by the account form, say): the same object, from the defaults.
    EXPECT_EQ(gw::find_or_create_profile("not in the file"), other);
    // Was 1 before the restart. Had the mark stayed on the reused object, the account named again
    // would be missing from the list and from the saves.
    EXPECT_EQ(gw::profile_snapshot(*other).removed, 0);
    // Names match exactly.
    EXPECT_EQ(gw::find_profile("Dave"), nullptr);
    // Section and key names in the file ignore case, but user names do not: this is a second
    // account with an object of its own.
    EXPECT_NE(gw::find_or_create_profile("Dave"), p);
}

TEST_F(Settings, SaveFailuresLeaveTheOldFileAlone) {
    const std::string old_file = "[novell]\r\n[profile 0]\r\nusername=old\r\n";
    // The old file is never loaded in this test, so memory holds "new" and the disk holds "old".
    // Either name in the file afterwards tells whether the save went through.
    gw::find_or_create_profile("new");

    // The temporary file cannot be made: a directory with content is in its place.
    write_ini(old_file);
    // A save writes novell-temp.ini first and then puts it in place of the settings file, so
    // blocking that name makes it fail at the first step.
    fs::create_directory(dir.path() / "novell-temp.ini");
    ASSERT_TRUE(write_file(dir.path() / "novell-temp.ini" / "blocker", "x"));
    gw::save_settings();
    EXPECT_EQ(read_ini(), old_file);
    fs::remove_all(dir.path() / "novell-temp.ini");

    // The settings file cannot be replaced: it is a directory.
    fs::remove(ini());
    fs::create_directory(ini());
    ASSERT_TRUE(write_file(ini() / "inside", "x"));
    // This time the temporary file can be written and the last step fails, so the save also has to
    // clear it away.
    gw::save_settings();
    EXPECT_TRUE(fs::is_directory(ini()));
    EXPECT_FALSE(fs::exists(dir.path() / "novell-temp.ini")) << "temporary file left behind";
    fs::remove_all(ini());

    // A settings directory that does not exist: nothing anywhere.
    gw::set_settings_directory((dir.path() / "missing").string() + (dir.dir().back()));
    gw::save_settings();
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    gw::set_settings_directory(dir.dir());

    // And the normal case replaces the file.
    write_ini(old_file);
    gw::save_settings();
    EXPECT_NE(read_ini().find("username=new"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "novell-temp.ini"));
}

// ---- passwords ----------------------------------------------------------------

struct Passwords : Settings {
    void SetUp() override {
        // The override hides the base version, and without this call no settings directory or host
        // would be set.
        Settings::SetUp();
        // The English pack, for the text of the unreadable-password box.
        gw::LoadLanguage(host_path(GW_LANGUAGE_DIR).c_str());
    }

    // Gives the text after "password=", which is 9 characters long, from the first such line. An
    // empty result can mean no line or an empty value, so the tests that use it keep to one
    // account.
    std::string stored_password_line() {
        for (const std::string &l : ini_lines())
            if (l.rfind("password=", 0) == 0) return l.substr(9);
        return {};
    }

    // The host keeps its boxes for the whole test, so the result grows with each failed read, and
    // callers compare counts before and after. The words searched for also stand in the box for an
    // unreadable settings file.
    std::vector<gw::testing::MessageBoxCall> password_boxes() {
        std::vector<gw::testing::MessageBoxCall> out;
        for (auto &b : host.boxes())
            if (b.text.find("could not be read") != std::string::npos) out.push_back(b);
        return out;
    }
};

TEST_F(Passwords, StoredProtectedAndReadBackAtEveryLength) {
    AccountProfile *p = gw::find_or_create_profile("alice");
    // Around 720 bytes the stored text passes 1023 bytes.
    for (size_t length : {1, 300, 700, 720, 800, 1023, 4000}) {
        SCOPED_TRACE(length);
        // At length 1 a letter could turn up anywhere in the file by chance, and the search for
        // the clear text below would fail for no reason.
        const std::string secret(length, '#'); // no base64 digit
        gw::with_profile(*p, [&](AccountProfile &q) { q.password = secret; });
        gw::save_settings();
        // Base64 makes four digits of three bytes, so 720 bytes alone take 960 digits, and the
        // prefix and what the protection adds come on top. The lengths on both sides of that point
        // show that such a line is neither cut when written nor when read.
        std::string stored = stored_password_line();
        EXPECT_EQ(stored.rfind(gw::kProtectedPasswordPrefix, 0), 0u) << stored;
        EXPECT_EQ(read_ini().find(secret), std::string::npos);

        restart();
        EXPECT_EQ(gw::profile_snapshot(*p).password, secret);
        // Saving again protects anew; it still reads back at the second start.
        gw::save_settings();
        restart();
        EXPECT_EQ(gw::profile_snapshot(*p).password, secret);
    }
    EXPECT_TRUE(password_boxes().empty());
}

TEST_F(Passwords, ClearTextOfAnOlderFileIsReadAndRewrittenProtected) {
    write_ini("[profile 0]\r\nusername=old\r\npassword=plain secret\r\nserver=s\r\n");
    // A value without the prefix is taken as clear text, and the load itself then writes the file
    // again with the password protected. The test calls no save.
    restart();
    AccountProfile *p = gw::find_profile("old");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gw::profile_snapshot(*p).password, "plain secret");
    // Already on disk in protected form, without waiting for the next save.
    EXPECT_EQ(read_ini().find("plain secret"), std::string::npos);
    EXPECT_EQ(stored_password_line().rfind(gw::kProtectedPasswordPrefix, 0), 0u);
    restart();
    EXPECT_EQ(gw::profile_snapshot(*p).password, "plain secret");
}

TEST_F(Passwords, DamagedValuesAreRefusedAndTheUserIsTold) {
    AccountProfile *p = gw::find_or_create_profile("bob");
    gw::with_profile(*p, [](AccountProfile &q) {
        q.password = "hunter2";
        q.server = "still read";
    });
    gw::save_settings();
    const std::string good = stored_password_line();
    const size_t prefix = std::string(gw::kProtectedPasswordPrefix).size();
    // Makes sure there are digits to damage, and that cutting off the last four characters below
    // stays clear of the prefix.
    ASSERT_GT(good.size(), prefix + 8);

    // A different base64 digit at many places of the value.
    std::vector<std::string> damaged;
    // Steps of 3 against base64 groups of four reach each place in a group in turn: offsets 0, 3,
    // 6 and 9 are places 0, 3, 2 and 1.
    for (size_t i = prefix; i < good.size(); i += 3) {
        std::string d = good;
        if (d[i] == '=') continue;
        // An A becomes B and anything else becomes A, so the digit always changes and the value
        // stays within the base64 alphabet. The damage has to be noticed by the protection, not by
        // the decoder.
        d[i] = d[i] == 'A' ? 'B' : 'A';
        damaged.push_back(d);
    }
    // Takes off one whole base64 group, so what is left still has a valid length.
    damaged.push_back(good.substr(0, good.size() - 4));          // cut short
    damaged.push_back(good.substr(0, prefix) + "!!!not base64"); // not base64
    damaged.push_back(good.substr(0, prefix));                   // nothing after the prefix
    damaged.push_back(
        std::string(gw::kProtectedPasswordPrefix) +
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");

    for (const std::string &d : damaged) {
        SCOPED_TRACE(d);
        write_ini("[profile 0]\r\nusername=bob\r\npassword=" + d + "\r\nserver=still read\r\n");
        // Boxes from the earlier rounds are still in the list, so only the difference tells about
        // this one.
        size_t boxes_before = password_boxes().size();
        restart();
        auto q = gw::profile_snapshot(*p);
        // Unset, not empty and not the damaged text. The server on the next line of the file is
        // still read, so one bad value does not end the section.
        EXPECT_FALSE(q.password);
        EXPECT_EQ(q.server, "still read");
        auto boxes = password_boxes();
        ASSERT_EQ(boxes.size(), boxes_before + 1);
        EXPECT_NE(boxes.back().text.find("bob"), std::string::npos);
        // Saves keep the value as it stood.
        gw::save_settings();
        EXPECT_EQ(stored_password_line(), d);
    }
    // A new password replaces it.
    gw::with_profile(*p, [](AccountProfile &q) { q.password = "new one"; });
    gw::save_settings();
    restart();
    EXPECT_EQ(gw::profile_snapshot(*p).password, "new one");
}

#if !defined(_WIN32)
TEST_F(Passwords, NativeKeyIsPrivateToTheUserAndBindsTheValues) {
    AccountProfile *p = gw::find_or_create_profile("carol");
    gw::with_profile(*p, [](AccountProfile &q) { q.password = "s3cret"; });
    gw::save_settings();
    fs::path key = dir.path() / platform::kProtectionKeyFile;
    ASSERT_TRUE(fs::is_regular_file(key));
    // Compared for equality: the owner may read and write, and no other permission bit is set.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(ini()).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    // Without the key for one run the value cannot be read, and is kept.
    fs::rename(key, dir.path() / "key.aside");
    // The key is looked up again at each start, so moving the file away is enough to make the
    // value unreadable.
    restart();
    EXPECT_FALSE(gw::profile_snapshot(*p).password);
    EXPECT_EQ(password_boxes().size(), 1u);
    gw::save_settings();
    fs::remove(key); // a new key was made for this run's own values
    fs::rename(dir.path() / "key.aside", key);
    restart();
    // Only possible because the save made without the key wrote the old protected text back as it
    // was.
    EXPECT_EQ(gw::profile_snapshot(*p).password, "s3cret");

    // Another key (the file lost and made anew) cannot read the old value.
    fs::remove(key);
    restart();
    EXPECT_FALSE(gw::profile_snapshot(*p).password);
    // One box from the run with the key moved away and one from this run. The start with the key
    // back in place added none.
    EXPECT_EQ(password_boxes().size(), 2u);
}

TEST_F(Passwords, WithoutProtectionNoPasswordIsWrittenAndOldClearTextStays) {
    // A directory under the key's name can be neither read nor written as a file, so protecting a
    // value fails.
    fs::create_directory(dir.path() / platform::kProtectionKeyFile); // no key can be kept
    const std::string old_file = "[profile 0]\r\nusername=old\r\npassword=plain\r\n";
    write_ini(old_file);
    restart();
    AccountProfile *p = gw::find_profile("old");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gw::profile_snapshot(*p).password, "plain");
    // The load would normally rewrite clear text in protected form. The old file lacks the
    // "[novell]" line that a save writes first, so any rewrite would show here.
    EXPECT_EQ(read_ini(), old_file) << "rewritten without the password it held";
    // A real save still goes ahead, but never with the password in clear.
    gw::save_settings();
    EXPECT_NE(read_ini().find("username=old"), std::string::npos);
    // The password is still in memory, but the save leaves its line out. An empty result from the
    // helper stands for no line here.
    EXPECT_EQ(stored_password_line(), "");
}
#endif

// ---- the INI reader itself ---------------------------------------------------------

TEST(IniDocument, FollowsTheProfileStringRules) {
    auto sections = gw::parse_ini("[One]\r\n"
                                  "plain=value\r\n"
                                  "  padded  =   some value   \r\n"
                                  "dq=\"quoted value\"\r\n"
                                  "sq='single'\r\n"
                                  "half=\"open\r\n"
                                  "inner=a \"b\" c\r\n"
                                  "twice=first\r\n"
                                  "twice=second\r\n"
                                  "empty=\r\n"
                                  "bare\r\n"
                                  ";comment=no\r\n"
                                  "long=" +
                                  std::string(2000, 'L') +
                                  "\r\n"
                                  "[two]\r\n"
                                  "plain=other section\r\n");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].name, "One");
    // Counts the comment, the line without an equals sign and both "twice" lines. The lines are
    // kept raw, with their blanks, while find() gives the trimmed value; that lets a save carry
    // over lines the reader makes nothing of.
    EXPECT_EQ(sections[0].lines.size(), 12u);
    EXPECT_EQ(sections[0].lines[1], "  padded  =   some value   ");
    struct Case {
        size_t section;
        const char *key;
        const char *expected; // null: no such key
    } cases[] = {
        {0, "plain", "value"},
        {0, "PLAIN", "value"},
        {0, "padded", "some value"},
        {0, "dq", "quoted value"},
        {0, "sq", "single"},
        {0, "half", "\"open"},
        {0, "inner", "a \"b\" c"},
        {0, "twice", "first"},
        {0, "empty", ""},
        {0, "bare", ""},
        {0, ";comment", nullptr},
        {0, "missing", nullptr},
        {1, "plain", "other section"},
    };
    for (const Case &c : cases) {
        const std::string *v = sections[c.section].find(c.key);
        // Copied into an optional so that a missing key and an empty value stay apart in the
        // comparison. "bare" has no equals sign and still counts as a key with an empty value,
        // while ";comment" is no key at all.
        auto got = v ? std::optional<std::string>(*v) : std::nullopt;
        auto expected = c.expected ? std::optional<std::string>(c.expected) : std::nullopt;
        EXPECT_EQ(got, expected) << c.key;
    }
    EXPECT_EQ(*sections[0].find("long"), std::string(2000, 'L'));
    // Empty input gives no section, not one without a name.
    EXPECT_TRUE(gw::parse_ini("").empty());
}

TEST(PasswordText, Base64IsStrict) {
    // Lengths 0 to 7 cover the three ways a text can end: no padding, two signs when one byte is
    // left over, and one sign when two are.
    for (size_t n = 0; n < 8; ++n) {
        std::vector<unsigned char> bytes;
        for (size_t i = 0; i < n; ++i)
            bytes.push_back(static_cast<unsigned char>(0xF0 + i * 37));
        auto back = gw::base64_decode(gw::base64_encode(bytes));
        // Length 0 is included: an empty text decodes to an empty list of bytes, which is success
        // and not a failure.
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, bytes);
    }
    EXPECT_EQ(gw::base64_encode({'f', 'o', 'o', 'b'}), "Zm9vYg==");
    // In order: a length that is no multiple of four, three padding signs, a blank inside, padding
    // in the middle, leftover bits that are not zero, and a digit after padding. For the fifth,
    // two digits carry 12 bits for one byte, so the last four must be 0: g is 100000 and passes, h
    // is 100001 and does not.
    for (const char *bad : {"Zm9vYg=", "Zm9vY===", "Zm9v Yg==", "Zm=vYg==", "Zm9vYh==", "Zg=A"})
        EXPECT_FALSE(gw::base64_decode(bad)) << bad;
}

} // namespace
