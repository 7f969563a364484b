// The plug-in module driven through its two exports, as a host drives it:
// every record of the lifecycle checked field by field, and the bad inputs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "host/temp_dir.h"
#include "host/test_host.h"
#include "platform/platform.h"

namespace fs = std::filesystem;
using gw::testing::Call;
using gw::testing::TempDir;
using gw::testing::TestHost;

namespace {

using gw::testing::host_path;

std::string language_dir() { return host_path(GW_LANGUAGE_DIR); }

std::string module_path() { return platform::module_directory() + gw::testing::kPluginFileName; }

std::pair<int, int> png_size(const void *data, int size) {
    const auto *b = static_cast<const unsigned char *>(data);
    if (!b || size < 24 || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0) return {-1, -1};
    auto be32 = [](const unsigned char *p) {
        return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    return {be32(b + 16), be32(b + 20)};
}

// 40 bytes on the 32-bit target (asserted there at compile time).
const int32_t kStatusSize = static_cast<int32_t>(sizeof(StatusEntryRecord));

// Copies by length and not up to a zero byte, since image data contains zeros. Null gives an empty
// string, which png_size then reports as {-1, -1}.
std::string bytes_of(const void *data, int size) {
    return data ? std::string(static_cast<const char *>(data), static_cast<size_t>(size)) : "";
}

// Loads the module afresh for each test and gives it an empty settings directory of its own. The
// host is declared after the directory and so is destroyed before it.
struct Fixture : ::testing::Test {
    TempDir settings{"gw-frame"};
    TestHost host;

    void SetUp() override {
        std::string error;
        // A fatal check: without a loaded module the test body is not run, and the loader's own
        // message is shown.
        ASSERT_TRUE(host.load(module_path(), &error)) << error;
        host.set_directories(settings.dir(), language_dir());
    }
};

} // namespace

TEST_F(Fixture, InformationRequestDescribesThePlugin) {
    std::pair<int, int> small{}, large{};
    // The icons are measured inside the handler, while the plug-in is still in its call, because
    // the test does not rely on the icon pointers afterwards. Returning nullopt means the handler
    // supplies no answer of its own.
    host.on("pluginInformationUpdate", [&](const Call &, void *rec) -> std::optional<int> {
        auto *r = static_cast<PluginInfoRecord *>(rec);
        small = png_size(r->small_icon_data, r->small_icon_size);
        large = png_size(r->large_icon_data, r->large_icon_size);
        return std::nullopt;
    });
    EXPECT_EQ(host.plugin_version(), 2);
    // This event answers 1, unlike the lifecycle events below, which answer 0.
    EXPECT_EQ(host.call_main("informationRequest"), 1);
    ASSERT_EQ(host.count("pluginInformationUpdate"), 1u);
    const PluginInfoRecord &r = host.info();
    EXPECT_STREQ(r.identifier, "A3D15B72-6E09-4c1b-8d2F-91C0E4B7A356");
    EXPECT_STREQ(r.name, "GroupWise Messenger");
    EXPECT_STREQ(r.company, "Ostrevan");
    EXPECT_STREQ(r.version, "3.0");
    EXPECT_STRNE(r.description, "");
    // The text that stands in for a missing translation would also pass the check for a non-empty
    // description, so it is ruled out separately.
    EXPECT_STRNE(r.description, "Unknown Translation!");
    EXPECT_EQ(small, std::make_pair(32, 32));
    EXPECT_EQ(large, std::make_pair(48, 48));
}

TEST_F(Fixture, LoadStartStopUnloadRecords) {
    EXPECT_EQ(host.call_main("load"), 0);
    EXPECT_EQ(host.count("pluginInformationUpdate"), 0u);
    // The "load" icons stay allocated for the plug-in's life.
    EXPECT_EQ(png_size(host.info().small_icon_data, host.info().small_icon_size),
              std::make_pair(32, 32));
    EXPECT_EQ(png_size(host.info().large_icon_data, host.info().large_icon_size),
              std::make_pair(48, 48));

    // Icons are read while the records are live (their copies may be freed after).
    std::string medium_icon, medium_small_icon;
    std::vector<std::pair<std::string, std::string>> status_icons; // name, bytes
    host.on("mediumAdd", [&](const Call &, void *rec) -> std::optional<int> {
        auto *m = static_cast<MediumRecord *>(rec);
        medium_icon = bytes_of(m->icon_data, m->icon_size);
        medium_small_icon = bytes_of(m->small_icon_data, m->small_icon_size);
        return std::nullopt;
    });
    host.on("eventsStatusRegister", [&](const Call &, void *rec) -> std::optional<int> {
        auto *s = static_cast<StatusEntryRecord *>(rec);
        status_icons.emplace_back(s->status_name, bytes_of(s->icon_data, s->icon_size));
        return std::nullopt;
    });

    EXPECT_EQ(host.call_main("start"), 0);

    auto medium = host.last("mediumAdd");
    ASSERT_TRUE(medium);
    auto m = medium->record<MediumRecord>();
    EXPECT_EQ(medium->bytes.size(), sizeof(MediumRecord));
    EXPECT_EQ(m.record_size, static_cast<int32_t>(sizeof(MediumRecord)));
    EXPECT_EQ(medium->str("medium"), "NOVELL");
    EXPECT_EQ(medium->str("display"), "GroupWise Messenger");
    int expected_flags[] = {m.flags_12, m.flags_16, m.flags_20, m.flags_28,
                            m.flags_32, m.flags_56, m.flags_60, m.flags_64};
    for (int f : expected_flags)
        EXPECT_EQ(f, 1);
    EXPECT_EQ(m.reserved_24 | m.reserved_36 | m.reserved_40 | m.reserved_44 | m.reserved_52, 0);
    EXPECT_NE(m.callback, nullptr);
    EXPECT_EQ(png_size(medium_icon.data(), static_cast<int>(medium_icon.size())),
              std::make_pair(32, 32));
    EXPECT_EQ(png_size(medium_small_icon.data(), static_cast<int>(medium_small_icon.size())),
              std::make_pair(16, 16));

    struct Expected {
        const char *name;
        const char *display;
        int status_class;
    } expected[] = {{"Available", "Available", 2}, {"Away", "Away", 1},
                    {"Busy", "Busy", 1},           {"Invisible", "Invisible", 1},
                    {"Custom", "Custom", 1},       {"Offline", "Offline", 4}};
    auto registered = host.calls("eventsStatusRegister");
    ASSERT_EQ(registered.size(), 6u);
    ASSERT_EQ(status_icons.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].name);
        auto s = registered[i].record<StatusEntryRecord>();
        EXPECT_EQ(s.record_size, kStatusSize);
        EXPECT_EQ(registered[i].str("medium"), "NOVELL");
        EXPECT_EQ(registered[i].str("status"), expected[i].name);
        EXPECT_EQ(registered[i].str("display"), expected[i].display);
        EXPECT_EQ(s.status_class, expected[i].status_class);
        EXPECT_EQ(s.registration, 0);
        EXPECT_EQ(s.callback, m.callback);
        const std::string &icon = status_icons[i].second;
        EXPECT_EQ(png_size(icon.data(), static_cast<int>(icon.size())), std::make_pair(32, 32));
    }
    // Images: Available is 111 like the medium's; Away and Custom share 114;
    // the other four differ from each other.
    EXPECT_EQ(status_icons[0].second, medium_icon);
    EXPECT_EQ(status_icons[1].second, status_icons[4].second);
    for (size_t a : {0, 1, 2, 3, 5}) {
        for (size_t b : {0, 1, 2, 3, 5}) {
            if (a < b) {
                EXPECT_NE(status_icons[a].second, status_icons[b].second) << a << " " << b;
            }
        }
    }
    EXPECT_EQ(host.boxes().size(), 0u) << (host.boxes().empty() ? "" : host.boxes()[0].text);

    host.clear_calls();
    EXPECT_EQ(host.call_main("stop"), 0);
    auto removed = host.last("mediumRemove");
    ASSERT_TRUE(removed);
    auto r = removed->record<MediumRecord>();
    EXPECT_EQ(r.record_size, static_cast<int32_t>(sizeof(MediumRecord)));
    EXPECT_EQ(removed->str("medium"), "NOVELL");
    EXPECT_EQ(r.flags_56 | r.flags_60 | r.flags_64, 0);
    EXPECT_EQ(r.icon_data, nullptr);
    EXPECT_EQ(r.small_icon_data, nullptr);
    EXPECT_EQ(r.icon_size | r.small_icon_size, 0);

    auto unregistered = host.calls("eventsStatusUnregister");
    ASSERT_EQ(unregistered.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        auto s = unregistered[i].record<StatusEntryRecord>();
        EXPECT_EQ(s.record_size, kStatusSize);
        EXPECT_EQ(s.registration, registered[i].answer);
        EXPECT_EQ(s.medium, nullptr);
        EXPECT_EQ(s.status_name, nullptr);
        EXPECT_EQ(s.status_class, 0);
        EXPECT_EQ(s.callback, nullptr);
    }
    // With no connections, nothing else went to the host during "stop".
    EXPECT_EQ(host.count("connectionRemove"), 0u);
    EXPECT_EQ(host.call_main("unload"), 0);
}

// Events the plug-in must shrug off: no crash, no request to the host.
TEST_F(Fixture, BadInputIsIgnored) {
    EXPECT_EQ(host.call_main("stop", nullptr), 0);     // before any "load"
    EXPECT_EQ(host.call_main("load", nullptr), 0);     // no record
    EXPECT_EQ(host.call_main("stop", nullptr), 0);     // still no host_send
    EXPECT_EQ(host.call_main("whatever", nullptr), 0); // unknown name
    EXPECT_EQ(host.call_main("", nullptr), 0);
    EXPECT_EQ(host.call_main("languageChange", nullptr), 0);
    EXPECT_EQ(host.calls().size(), 0u);
}

TEST_F(Fixture, EventNamesIgnoreCase) {
    PluginInfoRecord info{};
    info.record_size = sizeof info;
    // The record takes writable pointers into these strings, so they must outlive every call that
    // uses it.
    std::string settings_dir = settings.dir(), lang = language_dir();
    info.settings_directory = settings_dir.data();
    info.language_directory = lang.data();
    info.host_send = TestHost::send_function();
    EXPECT_EQ(host.call_main("INFORMATIONREQUEST", &info), 1);
    EXPECT_EQ(host.count("pluginInformationUpdate"), 1u);
    EXPECT_EQ(host.call_main("LOAD", &info), 0);
    // The upper-case "LOAD" must have done its work and not just returned 0, which an unknown name
    // does as well.
    EXPECT_STREQ(info.name, "GroupWise Messenger");
    host.call_main("START");
    EXPECT_EQ(host.count("mediumAdd"), 1u);
    host.call_main("Stop");
    EXPECT_EQ(host.count("mediumRemove"), 1u);
    host.call_main("UnLoad");
}

TEST_F(Fixture, MissingLanguageDirectoryGivesTheFixedBoxAndUnknownTexts) {
    // Replaces the language directory that SetUp chose, and has to do so before "load" reads it.
    TempDir empty{"gw-nolang"};
    host.set_directories(settings.dir(), empty.dir());
    host.call_main("load");
    auto boxes = host.boxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Quorvane Error");
    // A search anchored at position 0 tests the beginning only, leaving the rest of the message
    // free.
    EXPECT_EQ(boxes[0].text.rfind("Unable to locate language file for Novell plugin", 0), 0u);
    EXPECT_EQ(boxes[0].style, 0x10u);
    EXPECT_STREQ(host.info().description, "Unknown Translation!");
    host.call_main("start");
    auto first = host.last("eventsStatusRegister");
    ASSERT_TRUE(first);
    // A missing language file does not stop the medium's start: the statuses are still registered,
    // with the fixed text as their display name.
    EXPECT_EQ(first->str("display"), "Unknown Translation!");
    host.call_main("stop");
    host.call_main("unload");
}

TEST_F(Fixture, FinalUnloadAsksBeforeDeletingTheSettings) {
    host.call_main("load");
    const fs::path ini = settings.path() / "novell.ini";
    ASSERT_TRUE(gw::testing::write_file(ini, "[novell]\r\n"));
    // The answer is queued before the event because the box is answered during the call. With No
    // the file must survive, and with Yes it must be gone.
    host.queue_box_answers({platform::ID_NO});
    host.call_main("finalUnload");
    EXPECT_TRUE(fs::exists(ini));
    // Exactly one box so far, so the question is asked once for each "finalUnload".
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].style, 4u);
    host.queue_box_answers({platform::ID_YES});
    host.call_main("finalUnload");
    EXPECT_FALSE(fs::exists(ini));
    host.call_main("unload");
}

// Without the service library beside the module: one clear box, the medium
// stays registered, and stopping is clean.
TEST(ModuleAlone, MissingServiceLibrary) {
    TempDir dir{"gw-alone"};
    TempDir settings{"gw-alone-settings"};
    fs::copy_file(fs::u8path(module_path()), dir.path() / gw::testing::kPluginFileName);
    ASSERT_FALSE(fs::exists(dir.path() / gw::testing::kServiceFileName));
    TestHost host;
    std::string error;
    ASSERT_TRUE(host.load(dir.dir() + gw::testing::kPluginFileName, &error)) << error;
    host.set_directories(settings.dir(), language_dir());
    host.call_main("load");
    host.call_main("start");
    EXPECT_EQ(host.count("mediumAdd"), 1u);
    EXPECT_EQ(host.count("eventsStatusRegister"), 6u);
    auto boxes = host.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text, "Unknown Translation!");
    host.call_main("stop");
    EXPECT_EQ(host.count("mediumRemove"), 1u);
    host.call_main("unload");
    host.unload_module();
}

// Lifecycle sequences a host may produce with a connected account: a second
// "start", a "start" after "stop", "unload" without "stop". None may crash
// (accounts borrowed by connections must stay valid).
TEST_F(Fixture, RepeatedStartsWithAConnectedAccount) {
    // The settings are written before "load", and auto_connect=1 lets "start" open the connection
    // without any action by the host.
    ASSERT_TRUE(gw::testing::write_file(settings.path() / "novell.ini",
                                        "[novell]\r\n[profile 0]\r\nusername=demo\r\n"
                                        "password=demo\r\nserver=sim.local\r\nport=8300\r\n"
                                        "auto_connect=1\r\n"));
    host.call_main("load");
    host.call_main("start");
    // The connection is reported some time after "start" returns, so the test waits for it;
    // otherwise the second "start" might find no connected account.
    EXPECT_TRUE(host.wait_for("connectionAdd").has_value());
    host.call_main("start");
    host.call_main("stop");
    host.call_main("start");
    host.call_main("stop");
    // This last start has no "stop" after it, so "unload" has to clear up by itself. The later
    // starts are not waited for, so the next event may arrive while the account is still
    // connecting.
    host.call_main("start");
    host.call_main("unload");
}
