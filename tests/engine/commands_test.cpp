// Command strings (escaping, parsing, the conference handle of "-2"), the
// queue's order, and the tray alert.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/command_queue.h"
#include "engine/command_strings.h"
#include "engine/commands.h"
#include "engine/unsent_messages.h"
#include "engine_fixture.h"
#include "host/temp_dir.h"
#include "hostapi/host_callbacks.h"
#include "settings/language.h"
#include "ui/tray_alert.h"

namespace enginetest {
namespace {

TEST(CommandFields, EscapeAndUnescape) {
    struct Case {
        std::string plain, escaped;
    } cases[] = {
        {"", ""},        {"a_1", "a_1"},     {"a b:c", "a%20b%3Ac"},   {"%", "%25"},
        {"\xE9", "%E9"}, {"Z9z-", "Z9z%2D"}, {"x\xff\x01", "x%FF%01"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gw::escape_field(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(gw::unescape_field(c.escaped), c.plain) << c.escaped;
    }
    struct Odd {
        std::string in, out;
    } odd[] = {
        {"a%3a", "a:"},  // lower-case digits
        {"abc%", "abc"}, // a "%" at the very end ends the text
        {"ab%4", "ab"},  // so does one without two characters after it
        {"a%00b", "ab"}, // a decoded zero byte adds nothing
        {"50%25%", "50%"},
    };
    for (const Odd &c : odd)
        EXPECT_EQ(gw::unescape_field(c.in), c.out) << c.in;
}

TEST(CommandFields, ParsingAndSplitting) {
    auto p = gw::parse_command("12:{\\rtf1 a:b}");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->code, 12);
    EXPECT_EQ(p->rest, "{\\rtf1 a:b}");
    p = gw::parse_command("-4:root:jsmith");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->code, -4);
    EXPECT_EQ(p->rest, "root:jsmith");
    EXPECT_FALSE(gw::parse_command("-8empty"));
    auto s = gw::split_field("Friends:j%3Asmith");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->first, "Friends");
    EXPECT_EQ(s->second, "j%3Asmith");
    EXPECT_FALSE(gw::split_field("nocolon"));
}

TEST(CommandFields, ConferenceHandleSurvivesTheRoundTrip) {
    std::vector<uintptr_t> values = {1, 0x7fffffff, 0x80000000u, 0xfffffff0u, UINTPTR_MAX};
    if (sizeof(void *) == 8) {
        values.push_back(static_cast<uintptr_t>(0x00007f12345678f0ull));
        values.push_back(static_cast<uintptr_t>(0xffff800000001234ull));
    }
    for (uintptr_t v : values) {
        auto handle = reinterpret_cast<NMCONFERENCE>(v);
        std::string command =
            "-2:" + gw::escape_field("a:b") + ":" + gw::conference_to_field(handle);
        auto parsed = gw::parse_command(command);
        ASSERT_TRUE(parsed);
        auto fields = gw::split_field(parsed->rest);
        ASSERT_TRUE(fields);
        EXPECT_EQ(gw::unescape_field(fields->first), "a:b");
        EXPECT_EQ(gw::conference_from_field(fields->second), handle) << v;
    }
}

TEST(CommandQueueOrder, TakenWholeInOrder) {
    gw::CommandQueue q;
    EXPECT_TRUE(q.empty());
    q.push("-1:3:isTyping");
    q.push("3:hello");
    EXPECT_EQ(q.size(), 2u);
    EXPECT_EQ(q.take_all(), (std::vector<std::string>{"-1:3:isTyping", "3:hello"}));
    EXPECT_TRUE(q.empty());
    // Taking from an empty queue returns an empty list at once instead of waiting for a command.
    EXPECT_TRUE(q.take_all().empty());
}

class TrayAlert : public EngineFixture {};

TEST_F(TrayAlert, RaisedWithTheFieldsAndFreedOnDestroy) {
    // The alert owns this buffer until its "alert_destroy" event, so the test must send that event
    // exactly once with this pointer.
    char *data = gw::alert_user_data("7");
    gw::raise_tray_alert("novell-systray-status", "a &lt; b", data);
    auto alert = host.last("systraySetAlert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->num("size"), 0);
    // The text arrives as it was passed in. Escaping is the caller's job, and a second round here
    // would turn "&lt;" into "&amp;lt;".
    EXPECT_EQ(alert->str("text"), "a &lt; b");
    EXPECT_EQ(alert->str("id"), "novell-systray-status");
    EXPECT_EQ(alert->num("flag"), 1);
    EXPECT_EQ(alert->str("user_data"), "7");
    auto rec = alert->record<AlertRecord>();
    ASSERT_EQ(rec.callback, &gw::alert_callback);

    // A click does nothing (the data is still there to be freed), an unknown
    // event neither; "alert_destroy" frees it (the sanitizers see a double
    // free or a leak), and without data it does nothing.
    EXPECT_EQ(TestHost::invoke(rec.callback, "alert_linkClick", nullptr, data), 0);
    EXPECT_EQ(TestHost::invoke(rec.callback, "alert_destroyed", nullptr, data), 0);
    // This reads the buffer and therefore has to stay ahead of the "alert_destroy" call below.
    EXPECT_STREQ(data, "7");
    EXPECT_EQ(TestHost::invoke(rec.callback, "alert_destroy", nullptr, data), 0);
    EXPECT_EQ(TestHost::invoke(rec.callback, "alert_destroy", nullptr, nullptr), 0);
    EXPECT_EQ(gw::alert_callback(0, 0, nullptr, nullptr, nullptr), 0);
}

TEST_F(TrayAlert, ReconnectAlertTextIsEscaped) {
    gw::testing::TempDir dir("gw-alert");
    ASSERT_TRUE(gw::testing::write_file(
        dir.path() / "novell.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n"
        "<translation from=\"systrayStatus\" to=\"%medium% &lt;offline&gt; &amp; gone\"/>\n"
        "</language>\n"));
    gw::LoadLanguage(host_path(dir.dir()).c_str());
    host.clear_calls();
    gw::raise_reconnect_alert(12);
    auto alert = host.last("systraySetAlert");
    ASSERT_TRUE(alert);
    // The XML parser first turns the translation into "%medium% <offline> & gone". The placeholder
    // is then filled with the product name and the text escaped for the alert, where "<" and "&"
    // are replaced but ">" stays as it is.
    EXPECT_EQ(alert->str("text"), "GroupWise Messenger &lt;offline> &amp; gone");
    EXPECT_EQ(alert->str("id"), "novell-systray-status");
    EXPECT_EQ(alert->str("user_data"), "12");
    auto rec = alert->record<AlertRecord>();
    // No host is there to close the alert, so the test sends the event that frees the data
    // allocated for it.
    TestHost::invoke(rec.callback, "alert_destroy", nullptr, rec.user_data);
}

} // namespace
} // namespace enginetest

TEST(UnsentMessageText, FirstWordsOfTheRichText) {
    struct Case {
        const char *rtf;
        const char *words;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red0\\green0\\blue0;}\n"
         "\\pard\\f0\\cf1Lunch at noon\\par\n}",
         "Lunch at noon"},
        {"{\\rtf1 a\\\\b \\{c\\} caf\\'e9 \\u8364?  x}", "a\\b {c} caf \xE2\x82\xAC x"},
        {"{\\rtf1 {\\*\\generator w;}one\\line two}", "one two"},
        {"{\\rtf1 Lunch at noon tomorrow, in the usual place by the river}",
         "Lunch at noon tomorrow, in the usual..."},
        {"{\\rtf1 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz}",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmn..."},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gw::first_words(gw::rtf_plain_text(c.rtf)), c.words) << c.rtf;
    // A cut never splits a UTF-8 sequence.
    std::string euros;
    for (int i = 0; i < 20; ++i)
        euros += "\xE2\x82\xAC";
    EXPECT_EQ(gw::first_words(euros), euros.substr(0, 39) + "...");
}

TEST(CommandQueueOrder, GivenBackInFirstPlace) {
    gw::CommandQueue q;
    q.push("1:a");
    q.push("1:b");
    std::optional<std::string> first = q.take_front();
    ASSERT_TRUE(first);
    q.push("1:c");
    q.give_back(std::move(*first));
    EXPECT_EQ(q.take_all(), (std::vector<std::string>{"1:a", "1:b", "1:c"}));
    EXPECT_FALSE(q.take_front());
}
