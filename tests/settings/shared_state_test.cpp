// Texts and profiles read from other threads while the UI thread replaces
// the language or changes the profiles (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/temp_dir.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "settings/account_profile.h"
#include "settings/language.h"
#include "settings/settings_file.h"

using gw::AccountProfile;
using gw::testing::TempDir;
using gw::testing::TestHost;

namespace {

// Sets reader threads going while the test's own thread replaces the language table or edits a
// profile, and counts results that mix two states. The data shows by itself whether it is whole: a
// pack gives all its k keys the same word, and server and section are written as equal strings.
// Readers run until the atomic stop flag is set, and are joined before the counters and recorded
// host calls are checked.
TEST(SharedState, LookupsDuringLanguageChangesSeeOneWholeTable) {
    TestHost host;
    gw::set_host_send(TestHost::send_function());
    TempDir one{"gw-lang-one"}, two{"gw-lang-two"};
    auto pack = [](const TempDir &d, const std::string &text) {
        std::string xml = "<language>";
        for (int i = 0; i < 200; ++i)
            xml.append("<translation from=\"k")
                .append(std::to_string(i))
                .append("\" to=\"")
                .append(text)
                .append("\"/>");
        xml += "<translation from=\"infoX\" to=\"" + text + " %n%\"/></language>";
        ASSERT_TRUE(gw::testing::write_file(d.path() / "novell.xml", xml));
    };
    pack(one, "one");
    pack(two, "two");
#if defined(_WIN32)
    host.queue_box_answers(std::vector<int>(64, 1)); // no resource library here
#endif
    // A pack has to be loaded before the readers start, or an early lookup could return neither
    // word and count as bad.
    gw::LoadLanguage(one.dir().c_str());

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&, t] {
            for (int n = 0; !stop.load(); ++n) {
                std::string key = "k";
                // The remainder keeps keys within k0 to k199, which both packs define; t makes the
                // threads start on different keys.
                key += std::to_string((n + t) % 200);
                std::string s = gw::Lookup(key.c_str());
                if (s != "one" && s != "two") ++bad;
                gw::PostInfoLine(t, -1, "infoX", {{"n", n}});
            }
        });
    for (int i = 0; i < 20; ++i)
        gw::LoadLanguage((i % 2 ? one : two).dir().c_str());
    stop = true;
    for (auto &r : readers)
        r.join();
    EXPECT_EQ(bad.load(), 0);
    // Only the word and the space after it are compared, since the rest of the line differs from
    // post to post.
    for (const auto &c : host.calls("messageReceive")) {
        std::string text = c.str("text");
        EXPECT_TRUE(text.rfind("one ", 0) == 0 || text.rfind("two ", 0) == 0) << text;
    }
    TempDir empty{"gw-lang-empty"};
    gw::LoadLanguage(empty.dir().c_str());
    gw::set_host_send(nullptr);
}

// The pointer p is fetched once and used by the worker throughout, so it has to stay valid across
// the resets below.
TEST(SharedState, ProfileFieldsChangeUnderTheLockWhileOthersRead) {
    gw::reset_profiles_for_start();
    AccountProfile *p = gw::find_or_create_profile("shared");
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};

    // The worker's part: status and last login time, and whole copies.
    std::thread worker([&] {
        for (uint32_t n = 0; !stop.load(); ++n) {
            gw::with_profile(*p, [n](AccountProfile &q) {
                q.status = static_cast<int>(n % 3);
                q.last_connect = n;
            });
            AccountProfile copy = gw::profile_snapshot(*p);
            // The UI thread writes server and section as a pair.
            if (copy.server.value_or("") != copy.section.value_or("")) ++torn;
        }
    });
    // The event thread's part: reading single fields, finding the profile.
    std::thread events([&] {
        while (!stop.load()) {
            AccountProfile *found = gw::find_profile("shared");
            if (!found) continue; // listed again in a moment
            std::string server =
                gw::with_profile(*found, [](AccountProfile &q) { return q.server.value_or(""); });
            if (!server.empty() && server.find_first_not_of('x') != std::string::npos) ++torn;
        }
    });
    // The UI thread changes strings, adds accounts and starts over.
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 1 to 64 and start again (i = 63 gives 64, i = 64 gives 1), so the
        // strings keep changing size under the readers.
        std::string value(static_cast<size_t>(i % 64 + 1), 'x');
        // Both fields change inside one with_profile call; with two calls a snapshot could fall
        // between them and count as torn.
        gw::with_profile(*p, [&](AccountProfile &q) {
            q.server = value;
            q.section = value;
        });
        std::string other = "other ";
        other += std::to_string(i % 10);
        gw::find_or_create_profile(other);
        // This happens at i = 499, 999, 1499 and 1999. The name must lead to the same address
        // again, because the worker goes on using p.
        if (i % 500 == 499) {
            gw::reset_profiles_for_start();
            EXPECT_EQ(gw::find_or_create_profile("shared"), p);
        }
    }
    stop = true;
    worker.join();
    events.join();
    EXPECT_EQ(torn.load(), 0);
    gw::reset_profiles_for_start();
}

} // namespace
