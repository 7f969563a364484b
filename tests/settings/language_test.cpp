// Localised texts: the language file as the host hands it over, look-ups,
// placeholders, message boxes, info lines and the status re-announcement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "host/temp_dir.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "hostapi/plugin_state.h"
#include "platform/platform.h"
#include "settings/language.h"
#include "settings/placeholders.h"
#include "text/escape.h"

using gw::testing::TempDir;
using gw::testing::TestHost;

namespace {

constexpr const char *kUnknown = "Unknown Translation!";

using gw::testing::host_path;

// Gives each test a host and two directories: dir receives the language file, empty stays without
// one so that loading from it clears the table.
struct Language : ::testing::Test {
    TempDir dir{"gw-language"};
    TempDir empty{"gw-language-empty"};
    TestHost host;

    void SetUp() override {
        gw::set_host_send(TestHost::send_function());
#if defined(_WIN32)
        // Windows loads the resource library beside the file; without it
        // every load would show a box of its own.
        std::filesystem::copy_file(host_path(GW_LANGUAGE_DLL), dir.path() / "novell.dll");
#endif
    }
    void TearDown() override {
        // Leaves an empty table behind and lets go of the resource library,
        // so that the directory can be removed.
        gw::LoadLanguage(empty.dir().c_str());
        // Must come after the load above, which still talks to the host. The host itself is
        // destroyed only after TearDown.
        gw::set_host_send(nullptr);
    }

    // Writes novell.xml with `body` and loads the directory.
    void load(const std::string &body) {
        // A fatal assertion in a helper leaves only the helper, so after a failed write the test
        // itself carries on without a new load.
        ASSERT_TRUE(gw::testing::write_file(dir.path() / "novell.xml",
                                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body));
        gw::LoadLanguage(dir.dir().c_str());
    }
};

TEST_F(Language, TreeWalkFindsTranslationsOfLanguageElementsAtAnyDepth) {
    // Element and attribute names are matched without regard to case. Across entries the first one
    // with a key wins, but within one entry the last matching attribute does: "to" and "To" are
    // different names to XML, so both may stand in one element, while "to2" is no match at all.
    load(R"xml(<pack>
  <language>
    <translation from="top" to="Top level"/>
    <group><translation from="notDirect" to="ignored: not directly in a language element"/></group>
  </language>
  <section><part><LANGUAGE>
    <Translation FROM="deep" TO="Found deep down"/>
    <language><translation from="nested" to="Inside a nested language"/></language>
  </LANGUAGE></part></section>
  <translation from="loose" to="ignored: parent is not a language element"/>
  <language>
    <translation from="top" to="second occurrence, never found"/>
    <translation from="noText"/>
    <translation to="no key"/>
    <translation from="twice" to="first to" to2="x" To="last to wins"/>
  </language>
</pack>)xml");
    struct Case {
        const char *key;
        const char *text;
    } cases[] = {
        {"top", "Top level"},
        {"TOP", "Top level"},
        {"deep", "Found deep down"},
        {"nested", "Inside a nested language"},
        {"notDirect", kUnknown},
        {"loose", kUnknown},
        {"noText", kUnknown},
        {"twice", "last to wins"},
        {"", kUnknown},
    };
    // An entry without a text and an empty key both end in the fallback text, just like a key that
    // is not in the file.
    for (const Case &c : cases)
        EXPECT_EQ(gw::Lookup(c.key), c.text) << c.key;
    // The tree was handed back to the host.
    EXPECT_EQ(host.open_trees(), 0u);
    EXPECT_EQ(host.count("xmlFreeTree"), 1u);
    EXPECT_EQ(host.last("xmlGenerateTree")->str("path"), dir.dir() + "novell.xml");
}

TEST_F(Language, EveryLoadStartsFromAnEmptyTable) {
    load(
        R"xml(<language><translation from="a" to="first"/><translation from="b" to="B"/></language>)xml");
    EXPECT_EQ(gw::Lookup("a"), "first");
    // This file has no "b", so an entry left over from the first load would show up in the last
    // check.
    load(R"xml(<language><translation from="a" to="second"/></language>)xml");
    EXPECT_EQ(gw::Lookup("a"), "second");
    EXPECT_EQ(gw::Lookup("b"), kUnknown);
}

TEST_F(Language, MissingFileShowsTheFixedBoxAndLeavesNoTexts) {
    load(R"xml(<language><translation from="a" to="A"/></language>)xml");
    // Makes sure there is a text to lose; otherwise the look-up after the failed load would prove
    // nothing.
    ASSERT_EQ(gw::Lookup("a"), "A");
    // Boxes shown so far, and so the index of the first one the failing load adds.
    size_t before = host.boxes().size();
    gw::LoadLanguage(empty.dir().c_str());

    auto boxes = host.boxes();
    ASSERT_GT(boxes.size(), before);
    const auto &box = boxes[before];
    EXPECT_EQ(box.text, "Unable to locate language file for Novell plugin - literals will not "
                        "function during this load.  Please ensure that your language pack is "
                        "installed correctly.");
    EXPECT_EQ(box.caption, "Quorvane Error");
    EXPECT_EQ(box.style, 0x10u);
    EXPECT_EQ(box.owner, nullptr);
    // The old texts are gone although nothing replaced them: the table is emptied even when the
    // new file cannot be read.
    EXPECT_EQ(gw::Lookup("a"), kUnknown);
    EXPECT_EQ(gw::Lookup("titleError"), kUnknown);
    // The request is handed back even without a tree.
    EXPECT_EQ(host.count("xmlFreeTree"), 2u);
#if defined(_WIN32)
    // No resource library either: its own box follows.
    ASSERT_EQ(boxes.size(), before + 2);
    EXPECT_EQ(boxes[before + 1].text,
              "Unable to locate language resource file for Novell plugin - resources will not "
              "function during this load.  Please ensure that your language pack is installed "
              "correctly.");
    EXPECT_EQ(gw::language_resource_module(), nullptr);
#else
    // Natively there are no dialogs and so no resource library to miss.
    EXPECT_EQ(boxes.size(), before + 1);
#endif
}

#if defined(_WIN32)
TEST_F(Language, ResourceLibraryBesideTheFileIsLoaded) {
    load(R"xml(<language><translation from="a" to="A"/></language>)xml");
    EXPECT_TRUE(host.boxes().empty());
    void *module = gw::language_resource_module();
    ASSERT_NE(module, nullptr);
    // It is the staged library, with the invitation dialog in it.
    EXPECT_NE(FindResourceW(static_cast<HMODULE>(module), MAKEINTRESOURCEW(103),
                            MAKEINTRESOURCEW(5) /* RT_DIALOG */),
              nullptr);
    // A directory without the library leaves no module behind, so the handle fetched above must
    // not be used after this call.
    gw::LoadLanguage(empty.dir().c_str()); // unloads the old library first
    EXPECT_EQ(gw::language_resource_module(), nullptr);
}
#endif

// Loading a pack is itself what triggers the announcements; the test calls nothing else.
TEST_F(Language, StatusNamesAreAnnouncedAgainInTheNewLanguage) {
    load(R"xml(<language>
  <translation from="Available" to="Disponible"/><translation from="Away" to="Absent"/>
  <translation from="Busy" to="Occupé"/><translation from="Invisible" to="Invisible!"/>
  <translation from="Custom" to="Personnalisé"/><translation from="Offline" to="Hors ligne"/>
</language>)xml");
    auto updates = host.calls("eventsStatusUpdate");
    ASSERT_EQ(updates.size(), 5u); // "Offline" is not among them
    const char *names[] = {"Available", "Away", "Busy", "Invisible", "Custom"};
    const char *texts[] = {"Disponible", "Absent", "Occupé", "Invisible!", "Personnalisé"};
    // The order is fixed: update i belongs to names[i]. The internal name stays English in
    // "status" while "display" carries the translation, and only the first entry, Available, has
    // class 2.
    for (size_t i = 0; i < 5; ++i) {
        auto r = updates[i].record<StatusEntryRecord>();
        EXPECT_EQ(updates[i].str("status"), names[i]);
        EXPECT_EQ(updates[i].str("display"), texts[i]);
        EXPECT_EQ(updates[i].str("medium"), "NOVELL");
        EXPECT_EQ(r.status_class, i == 0 ? 2 : 1);
        EXPECT_EQ(r.callback, &gw::medium_callback);
        EXPECT_EQ(r.icon_data, nullptr);
        EXPECT_EQ(r.record_size, static_cast<int>(sizeof(StatusEntryRecord)));
    }
}

TEST(Placeholders, FillingFollowsTheScanningRules) {
    struct Case {
        const char *text;
        std::vector<gw::TextParam> params;
        const char *expected;
    };
    // Far longer than the numbers in the table, to show that a string value goes in at full
    // length.
    std::string long_value(3000, 'x');
    // Numbers are cut after nine characters, sign included: 1234567890 becomes 123456789 and
    // -123456789 becomes -12345678. Floating-point values get three decimals. Of two parameters
    // with one name the last wins, an unknown name is replaced by nothing, and an unclosed percent
    // sign drops the rest of the text. An empty pair stands for one percent sign unless a
    // parameter with an empty name exists.
    const Case cases[] = {
        {"Reconnecting in %seconds% s (%number%)",
         {{"seconds", 30}, {"number", 2}},
         "Reconnecting in 30 s (2)"},
        {"100%% done", {}, "100% done"},
        {"%% %x%", {}, "% "},
        {"%%%%", {}, "%%"},
        {"%name%", {{"name", "first"}, {"name", "last"}}, "last"},
        {"%NaMe%", {{"name", "any case"}}, "any case"},
        {"%n%", {{"n", 1234567890}}, "123456789"},
        {"%n%", {{"n", -123456789}}, "-12345678"},
        {"%n%", {{"n", 0}}, "0"},
        {"%d%", {{"d", 2.5}}, "2.500"},
        {"%d%", {{"d", -0.0004}}, "-0.000"},
        {"abc %name", {{"name", "lost"}}, "abc "},
        {"%a%%b%", {{"a", "A"}, {"b", "B"}}, "AB"},
        {"at the end %a%", {{"a", "A"}}, "at the end A"},
        {"%unknown% gone", {{"a", "A"}}, " gone"},
        {"", {{"a", "A"}}, ""},
        {"no placeholders", {{"a", "A"}}, "no placeholders"},
        {"%a% and %a%", {{"a", "<&>"}}, "<&> and <&>"},
        {"a<b & %x%<", {{"x", "&"}}, "a<b & &<"},
        {"%%", {{"", "named nothing"}}, "named nothing"},
    };
    for (const Case &c : cases) {
        // TextParams is an initializer list: hand the vector over through one.
        // The text scanned once fills as the scan of every call does.
        auto fill = [&](std::initializer_list<gw::TextParam> l) {
            EXPECT_EQ(gw::PlaceholderText(c.text, false).fill(l),
                      gw::fill_placeholders(c.text, l, false))
                << c.text;
            // With true the result equals escaping the finished text, so markup characters from
            // the text and from the values are both escaped.
            EXPECT_EQ(gw::PlaceholderText(c.text, true).fill(l),
                      gw::html_escape(gw::fill_placeholders(c.text, l, false)))
                << c.text;
            return gw::FillPlaceholders(c.text, l);
        };
        std::string got;
        // An initializer list cannot be built from a vector whose size is known only at run time,
        // so each size is spelled out. The default branch passes exactly two parameters; a case
        // with three needs a branch of its own, or its third would be ignored.
        switch (c.params.size()) {
        case 0:
            got = fill({});
            break;
        case 1:
            got = fill({c.params[0]});
            break;
        default:
            got = fill({c.params[0], c.params[1]});
            break;
        }
        EXPECT_EQ(got, c.expected) << c.text;
    }
    EXPECT_EQ(gw::FillPlaceholders("[%v%]", {{"v", long_value}}), "[" + long_value + "]");
    // A null text is allowed and counts as an empty one.
    EXPECT_EQ(gw::FillPlaceholders(nullptr, {{"v", 1}}), "");
}

TEST_F(Language, MessageBoxTakesItsCaptionByPrefixAndFillsBoth) {
    load(R"xml(<language>
  <translation from="titleError" to="Error for %username%"/>
  <translation from="titleNotice" to="Notice"/>
  <translation from="textOne" to="%username% has %count% items (%ratio%)"/>
</language>)xml");
    // Answers are used up in the order given: the first box gets ID_YES, the second ID_OK.
    host.queue_box_answers({platform::ID_YES, platform::ID_OK});
    // Only the address matters; it serves as a recognisable owner to be compared below.
    int owner_value = 0;
    void *owner = &owner_value;
    // The pack has no "titleErrorSomething". The key begins with "titleError", and that entry
    // supplies the caption, filled with the same parameters as the text.
    int answer = gw::ShowMessageBox(owner, 52, "textOne", "titleErrorSomething",
                                    {{"username", "jsmith"}, {"count", 3}, {"ratio", 0.5}});
    EXPECT_EQ(answer, platform::ID_YES);
    // A missing text does not suppress the box: it appears with the fallback text, and its answer
    // is returned as usual.
    answer = gw::ShowMessageBox(nullptr, 0, "textMissing", "titleNotice");
    EXPECT_EQ(answer, platform::ID_OK);

    auto boxes = host.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Error for jsmith");
    // Only strings and integers reach a message box.
    EXPECT_EQ(boxes[0].text, "jsmith has 3 items ()");
    EXPECT_EQ(boxes[0].style, 52u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[1].caption, "Notice");
    EXPECT_EQ(boxes[1].text, kUnknown);
}

TEST_F(Language, FormatTextFillsTheLookedUpText) {
    load(
        R"xml(<language><translation from="miscInvite" to="%username% invites you (%f%)"/></language>)xml");
    // The key is found despite its different case. A floating-point value is filled in here, with
    // three decimals, whereas a message box leaves it empty.
    EXPECT_EQ(gw::FormatText("MISCINVITE", {{"username", "bdoe"}, {"f", 1.25}}),
              "bdoe invites you (1.250)");
    EXPECT_EQ(gw::FormatText("nothing"), kUnknown);
}

TEST_F(Language, InfoLinesAreEscapedAndTargetTheirWindow) {
    load(R"xml(<language>
  <translation from="infoPlain" to="a &lt; b &amp; c"/>
  <translation from="infoParam" to="%username% says &lt;%msg%&gt; %x%"/>
</language>)xml");
    // Escaping comes after filling, so it covers the text of the pack and the values alike, but a
    // greater-than sign stays as it is. The value 1.5 for x vanishes, as floating-point values do
    // in message boxes, which leaves the blank at the end of the third result.
    struct Case {
        int window;
        const char *key;
        std::string expected;
    } cases[] = {
        {-1, "infoPlain", "a &lt; b &amp; c"},
        {7, "infoPlain", "a &lt; b &amp; c"},
        {-1, "infoParam", "j&amp;s says &lt;1 &lt; 2> "},
        {-1, "infoNone", kUnknown},
    };
    for (const Case &c : cases) {
        // Taken anew for each case, so that the message of an earlier case cannot be mistaken for
        // this one.
        uint64_t mark = host.mark();
        gw::PostInfoLine(3, c.window, c.key, {{"username", "j&s"}, {"msg", "1 < 2"}, {"x", 1.5}});
        // The waiting time is zero: the line must already have reached the host when PostInfoLine
        // returns.
        auto sent = host.wait_for("messageReceive", {}, std::chrono::milliseconds(0), mark);
        ASSERT_TRUE(sent) << c.key;
        EXPECT_EQ(sent->str("text"), c.expected) << c.key;
        EXPECT_EQ(sent->str("type"), "information_standard");
        EXPECT_EQ(sent->str("medium"), "NOVELL");
        EXPECT_EQ(sent->num("conn"), 3);
        EXPECT_FALSE(sent->has("name"));
        EXPECT_EQ(sent->num("window"), c.window);
        // Window -1 stands for no particular window, so the record names the target "status"
        // instead; with a real window number the name must be absent.
        if (c.window == -1)
            EXPECT_EQ(sent->str("window_name"), "status");
        else
            EXPECT_FALSE(sent->has("window_name"));
    }
}

} // namespace
